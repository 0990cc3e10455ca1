#include "say.h"

#include "lookup/error_text.h"
#include "options.h"
#include "platform/terminal.h"

namespace phrasecount::batch {

bool Say(int fd, std::string_view text) { return WriteAll(fd, text).has_value(); }

void Complain(int fd, std::string_view message) { Say(fd, ProgramMessage(kProgramName, message)); }

}  // namespace phrasecount::batch
