# cmake -DINPUT=FILE -DOUTPUT=SOURCE.cpp -DNAME=SYMBOL -P EmbedFile.cmake: writes a C++ source
# that defines `const unsigned char SYMBOL[]` with the bytes of FILE and
# `const unsigned SYMBOLSize`, so that a data file is part of the program that uses it.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT}.new
  "// Generated from ${INPUT} by cmake/EmbedFile.cmake.\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const unsigned ${NAME}Size;\n"
  "const unsigned char ${NAME}[] = {\n  ${bytes}0};\n"
  "const unsigned ${NAME}Size = ${size};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
