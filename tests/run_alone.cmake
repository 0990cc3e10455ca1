# Read by CTest after the discovered GoogleTest cases: the cases that cannot share the
# machine, each run alone. A race between two processes that needs both to be running
# (the phrase file's reader and a writer breaking its lease) loses it on a loaded machine.
set_tests_properties(PhraseFileTest.AWriterOpeningTheFileDuringTheReadNeverKillsTheReader
    PROPERTIES RUN_SERIAL TRUE)
