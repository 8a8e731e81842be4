# Writes the page: the template with the page's script and the program (its
# JavaScript with the WebAssembly inside) put in place of their markers.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DPROGRAM=ondulor.js -DOUTPUT=ondulor.html -P make_page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} html)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
# Inside a <script> element only "</script" would end it early.
foreach(var page_script program)
  string(FIND "${${var}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${var} holds \"</script\" and cannot be written into the page")
  endif()
endforeach()
string(REPLACE "/*ondulor:page-script*/" "${page_script}" html "${html}")
string(REPLACE "/*ondulor:program*/" "${program}" html "${html}")
file(WRITE ${OUTPUT} "${html}")
