# The page's script and style sheet as C++ text with their digests, for both systems'
# builds: report_page_assets(<folder the header goes in>).
function(report_page_assets into)
    set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    file(READ ${source}/page.js PAGE_SCRIPT)
    file(READ ${source}/page.css PAGE_STYLE)
    string(SHA256 PAGE_SCRIPT_SHA256 "${PAGE_SCRIPT}")
    string(SHA256 PAGE_STYLE_SHA256 "${PAGE_STYLE}")
    configure_file(${source}/page_assets.h.in ${into}/report/page_assets.h @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${source}/page.js ${source}/page.css ${source}/page_assets.h.in)
endfunction()
