// The count reader and the verification check over any bytes: no crash, no read outside
// the page, and the title found is a piece of the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "lookup/page_count.h"
#include "lookup/verification.h"
#include "lookup/visible_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace phrasecount;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    (void)PageCount(page);
    (void)IsVerificationPage(page);
    (void)LeadsToVerification(page);
    const std::string_view title = PageTitle(page);
    if (!title.empty() && (std::less<>()(title.data(), page.data()) ||
                           std::less<>()(page.data() + page.size(), title.data() + title.size())))
        std::abort();
    return 0;
}
