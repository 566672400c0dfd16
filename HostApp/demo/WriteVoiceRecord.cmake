# Writes the demo voice's catalogue record with the digest of the voice file.
# cmake -DVOICE=<voice file> -DTEMPLATE=<record template> -DOUTPUT=<record> -P WriteVoiceRecord.cmake
file(MD5 "${VOICE}" VOICE_MD5)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
