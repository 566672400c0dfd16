# JUCE 7 from the system's module sources (Debian's juce-modules-source).
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANTELO_JUCE_SYSTEM REQUIRED IMPORTED_TARGET
    freetype2 fontconfig alsa libcurl flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

# Compile options that turn JUCE's VST3 hosting on for one source over the library's
# own setting (for the hosting module itself, the plug-in wrapper and the tests' host).
set(CANTELO_VST3_HOSTING_FLAGS -UJUCE_PLUGINHOST_VST3 -DJUCE_PLUGINHOST_VST3=1)
