# What the Windows tests need to run under Wine. Wine keeps its prefix in the build folder
# and reuses it, and the locales the tests run it under (tools/wine_setup.sh makes both).
# No display: console programs need none (the window's tests start their own), and without
# Mono and Gecko Wine asks for no downloads. One test at a time has the prefix
# (RESOURCE_LOCK wineprefix): the window's tests end its server.
set(WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;DISPLAY=;LOCPATH=${CMAKE_BINARY_DIR}/locales")

# The Debian build whose phrasecount-batch, stand-in and screenshot tool the Windows tests
# run beside the .exe files.
set(NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build
    CACHE PATH "The Debian build with phrasecount-batch and the stand-in")
