# The generated font.fnt is read back from the program's folder.
add_dependencies(${ZAN_TEST_TARGET} vantrel_fontfnt)
