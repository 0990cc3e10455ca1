# `make windows-package`: a zip and an installer of phrasecount.exe and phrasecount-batch.exe,
# built here by CPack with NSIS. The installer puts the programs in Program Files and a
# Start menu entry for the window whose working folder is the Documents folder (the Public
# one, as it installs for all users), where the program then looks for end.txt (as the
# Debian menu entry starts it in the home folder); its uninstaller takes away everything it
# put there. The journals under %LOCALAPPDATA% are the user's and stay.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME phrasecount)
set(CPACK_PACKAGE_VENDOR "phrasecount developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the web pages that hold each phrase of a list")
set(CPACK_PACKAGE_INSTALL_DIRECTORY phrasecount)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_DISPLAY_NAME phrasecount)
set(CPACK_NSIS_PACKAGE_NAME phrasecount)
set(CPACK_NSIS_INSTALLED_ICON_NAME phrasecount.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/windows/phrasecount.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/windows/phrasecount.ico)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for the 64-bit program: makensis builds 32-bit ones unless told, and
# those need a 32-bit Windows layer (Wine's WoW64) to run at all.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The shortcut's working folder is the output path when it is made.
set(CPACK_NSIS_CREATE_ICONS_EXTRA "
    SetOutPath \\\"$DOCUMENTS\\\"
    CreateShortCut \\\"$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\phrasecount.lnk\\\" \\\"$INSTDIR\\\\phrasecount.exe\\\"
    SetOutPath \\\"$INSTDIR\\\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
    Delete \\\"$SMPROGRAMS\\\\$MUI_TEMP\\\\phrasecount.lnk\\\"")
include(CPack)
