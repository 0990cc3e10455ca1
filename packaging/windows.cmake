# `make windows-package`: a zip and an installer of phrasecount.exe and phrasecount-batch.exe,
# built here by CPack with NSIS from our template (windows/NSIS.template.in, which says what
# the installer puts where): for the user who runs it, without administrator rights.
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
# A 64-bit installer for the 64-bit program: makensis builds 32-bit ones unless told, and
# those need a 32-bit Windows layer (Wine's WoW64) to run at all.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# CPack takes its NSIS.template.in from the module path before its own.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
include(CPack)
