# The libraries the folders link, under the same target names on both systems: Debian's own
# packages natively; for the Windows build the header-only ones (Boost, CLI11,
# nlohmann-json) from Debian's headers and GoogleTest compiled from Debian's sources with the
# cross compiler. Qt is looked for only where the window is built on it.
find_package(Threads REQUIRED)
# libxlsxwriter: Debian's package, or for Windows compiled from Debian's source package.
include(${CMAKE_CURRENT_LIST_DIR}/xlsxwriter.cmake)

if(NOT WIN32)
    find_package(Boost 1.74 REQUIRED)  # header-only: Asio and Beast
    find_package(CLI11 REQUIRED)
    find_package(nlohmann_json REQUIRED)
    if(PHRASECOUNT_WINDOW)
        find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
    endif()
    if(PHRASECOUNT_BUILD_TESTS)
        find_package(GTest REQUIRED)
    endif()
    if(PHRASECOUNT_BUILD_BENCH)
        find_package(benchmark REQUIRED)
    endif()
    return()
endif()

# Each header-only library through a folder of its own: the cross compiler must not see the
# rest of /usr/include, which is the Debian system's.
set(header_only ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${header_only})
foreach(folder boost CLI nlohmann)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: make windows-deps installs it")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${header_only}/${folder} SYMBOLIC)
endforeach()
foreach(library Boost::headers CLI11::CLI11 nlohmann_json::nlohmann_json)
    add_library(${library} INTERFACE IMPORTED)
    target_include_directories(${library} SYSTEM INTERFACE ${header_only})
endforeach()
# Asio's Windows branch: Windows 10's API, Winsock and its extensions.
target_compile_definitions(Boost::headers INTERFACE _WIN32_WINNT=0x0A00)
target_link_libraries(Boost::headers INTERFACE ws2_32 mswsock)

if(PHRASECOUNT_BUILD_TESTS)
    set(GOOGLETEST_SOURCE /usr/src/googletest
        CACHE PATH "GoogleTest's sources (Debian: googletest)")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
