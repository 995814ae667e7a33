# Writes OUT, a help2man include with a FIELDS section: the text of
# `RUNNER --help-fields` kept as it is laid out.
execute_process(COMMAND ${RUNNER} --help-fields OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${RUNNER} --help-fields failed: ${status}")
endif()
string(REPLACE "\\" "\\e" text "${text}")
string(REPLACE "-" "\\-" text "${text}")
# A line that starts with a dot or a quote would be a request.
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
file(WRITE ${OUT} "[FIELDS]\n.nf\n${text}.fi\n")
