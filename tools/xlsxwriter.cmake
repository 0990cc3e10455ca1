# libxlsxwriter, the library the xlsx files are written with, as the target `xlsxwriter`.
#
# Debian: the system's libxlsxwriter-dev (tools/packages.txt).
#
# Windows: Debian has no MinGW build of it, so the build compiles Debian's own source
# package, fetched once into the build folder with `apt-get source` through an apt
# configuration of the build's own (its own sources entry, lists and cache: the machine's
# apt setup is neither read for sources nor changed), against MinGW's zlib
# (libz-mingw-w64-dev, tools/packages-cross.txt). The source entry has the address,
# suites and key of the machine's own Debian entry, so it fetches what that mirror holds.
include_guard(GLOBAL)

if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
    add_library(xlsxwriter INTERFACE)
    target_link_libraries(xlsxwriter INTERFACE PkgConfig::XLSXWRITER)
    return()
endif()

set(XLSXWRITER_PACKAGE libxlsxwriter)
set(xlsx_work ${CMAKE_BINARY_DIR}/xlsxwriter-source)
set(xlsx_tree ${xlsx_work}/tree)

if(NOT EXISTS ${xlsx_tree}/include/xlsxwriter.h)
    # The machine's Debian entry: the deb822 file apt reads, or the one-line list.
    set(debian_uri "")
    set(debian_suites "")
    set(debian_key "")
    file(GLOB deb822 /etc/apt/sources.list.d/*.sources)
    foreach(sources ${deb822})
        file(READ ${sources} text)
        string(REPLACE "\n\n" ";" stanzas "${text}")
        foreach(stanza ${stanzas})
            if(stanza MATCHES "URIs:[ \t]*([^ \t\n]+/debian)[ \t]*\n")
                set(debian_uri ${CMAKE_MATCH_1})
                if(stanza MATCHES "Suites:[ \t]*([^\n]+)")
                    set(debian_suites ${CMAKE_MATCH_1})
                endif()
                if(stanza MATCHES "Signed-By:[ \t]*([^\n]+)")
                    set(debian_key ${CMAKE_MATCH_1})
                endif()
                break()
            endif()
        endforeach()
        if(debian_uri)
            break()
        endif()
    endforeach()
    if(NOT debian_uri AND EXISTS /etc/apt/sources.list)
        file(STRINGS /etc/apt/sources.list lines REGEX "^deb[ \t]")
        foreach(line ${lines})
            if(line MATCHES "^deb[ \t]+(\\[[^]]*\\][ \t]+)?([^ \t]+/debian)[ \t]+([^ \t]+)")
                set(debian_uri ${CMAKE_MATCH_2})
                set(debian_suites ${CMAKE_MATCH_3})
                break()
            endif()
        endforeach()
    endif()
    if(NOT debian_uri)
        message(FATAL_ERROR "No Debian entry in apt's sources: libxlsxwriter's source package "
                            "cannot be fetched for the Windows build")
    endif()
    if(NOT debian_key)
        set(debian_key /usr/share/keyrings/debian-archive-keyring.gpg)
    endif()

    file(REMOVE_RECURSE ${xlsx_work})
    file(MAKE_DIRECTORY ${xlsx_work}/apt/sources ${xlsx_work}/apt/lists/partial
         ${xlsx_work}/apt/cache/archives/partial ${xlsx_work}/download)
    file(WRITE ${xlsx_work}/apt/sources/debian-source.sources
         "Types: deb-src\nURIs: ${debian_uri}\nSuites: ${debian_suites}\nComponents: main\n"
         "Signed-By: ${debian_key}\n")
    set(apt_options
        -o Dir::Etc::sourcelist=/dev/null
        -o Dir::Etc::sourceparts=${xlsx_work}/apt/sources
        -o Dir::State::Lists=${xlsx_work}/apt/lists
        -o Dir::Cache=${xlsx_work}/apt/cache
        -o APT::Sandbox::User=root)
    message(STATUS "Fetching Debian's ${XLSXWRITER_PACKAGE} source package from ${debian_uri}")
    execute_process(COMMAND apt-get -qq ${apt_options} update
                    RESULT_VARIABLE failed ERROR_VARIABLE said)
    if(failed)
        message(FATAL_ERROR "apt-get update for the source entry failed: ${said}")
    endif()
    execute_process(COMMAND apt-get -qq ${apt_options} source --download-only
                            ${XLSXWRITER_PACKAGE}
                    WORKING_DIRECTORY ${xlsx_work}/download
                    RESULT_VARIABLE failed ERROR_VARIABLE said)
    file(GLOB dsc ${xlsx_work}/download/*.dsc)
    if(failed OR NOT dsc)
        message(FATAL_ERROR "apt-get source ${XLSXWRITER_PACKAGE} failed: ${said}")
    endif()
    # The upstream sources with Debian's changes applied, as Debian builds them.
    execute_process(COMMAND dpkg-source --no-check -x ${dsc} ${xlsx_tree}
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE said)
    if(failed)
        message(FATAL_ERROR "dpkg-source could not unpack ${dsc}: ${said}")
    endif()
endif()

enable_language(C)  # the library is C
find_package(ZLIB REQUIRED)  # MinGW's, under the toolchain's root

# The library's own choice of sources and settings for a static MinGW build: its zip
# writer (minizip), its temporary files and its MD5, compiled in.
file(GLOB xlsx_sources ${xlsx_tree}/src/*.c)
add_library(xlsxwriter STATIC ${xlsx_sources}
    ${xlsx_tree}/third_party/minizip/ioapi.c
    ${xlsx_tree}/third_party/minizip/zip.c
    ${xlsx_tree}/third_party/tmpfileplus/tmpfileplus.c
    ${xlsx_tree}/third_party/md5/md5.c)
target_compile_definitions(xlsxwriter PRIVATE NOCRYPT NOUNCRYPT USE_FILE32API)
target_include_directories(xlsxwriter SYSTEM PUBLIC ${xlsx_tree}/include)
target_include_directories(xlsxwriter PRIVATE ${xlsx_tree}/include/xlsxwriter)
# Its warnings are not ours to mend.
target_compile_options(xlsxwriter PRIVATE -w)
target_link_libraries(xlsxwriter PUBLIC ZLIB::ZLIB)
