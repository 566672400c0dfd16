# JUCE 7 from the system's module sources (Debian's juce-modules-source).
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANTELO_JUCE_SYSTEM REQUIRED IMPORTED_TARGET
    freetype2 fontconfig alsa libcurl flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
