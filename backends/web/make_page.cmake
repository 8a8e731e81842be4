# Writes the page: the template with the page's script, the GIF encoder (the
# npm package gifenc, with its licence) and the program (its JavaScript with
# the WebAssembly inside) put in place of their markers.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DGIF_ENCODER=gifenc.js -DGIF_ENCODER_LICENSE=LICENSE.md
#         -DPROGRAM=ondulor.js -DOUTPUT=ondulor.html -P make_page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} html)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
file(READ ${GIF_ENCODER} gif_encoder)
file(READ ${GIF_ENCODER_LICENSE} gif_encoder_license)
# The page is one file: the encoder's pointer to its source map would lead nowhere.
string(REGEX REPLACE "//# sourceMappingURL=[^\n]*" "" gif_encoder "${gif_encoder}")
string(FIND "${gif_encoder_license}" "*/" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the GIF encoder's licence holds \"*/\" and cannot be written into a comment")
endif()
# Inside a <script> element only "</script" would end it early.
foreach(var page_script program gif_encoder)
  string(FIND "${${var}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${var} holds \"</script\" and cannot be written into the page")
  endif()
endforeach()
string(REPLACE "/*ondulor:page-script*/" "${page_script}" html "${html}")
string(REPLACE "/*ondulor:gif-encoder-license*/" "/*\n${gif_encoder_license}*/" html "${html}")
string(REPLACE "/*ondulor:gif-encoder*/" "${gif_encoder}" html "${html}")
string(REPLACE "/*ondulor:program*/" "${program}" html "${html}")
file(WRITE ${OUTPUT} "${html}")
