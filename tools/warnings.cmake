# The compiler warnings every build of ours turns on, the native one and the Windows one
# alike.
set(PHRASECOUNT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
