# phrasecount_man_page(PROGRAM): the folder's PROGRAM.1, compressed as Debian keeps manual
# pages, built with everything and installed beside the program's others.
function(phrasecount_man_page program)
    set(page ${CMAKE_CURRENT_SOURCE_DIR}/${program}.1)
    set(man_page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1.gz)
    add_custom_command(OUTPUT ${man_page}
        COMMAND gzip -9 -n -c ${page} > ${man_page}
        DEPENDS ${page}
        COMMENT "Compressing the ${program} manual page")
    add_custom_target(${program}-man ALL DEPENDS ${man_page})
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
