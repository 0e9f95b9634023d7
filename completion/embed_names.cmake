# cmake -DTEMPLATE=... -DNAMES=... -DOPTIONS=... -DOUTPUT=... -P embed_names.cmake
# Writes the completion script: the template with @CAPQUERY_NAMES@ replaced by
# the names file, one name per line (bash, zsh and fish alike), and
# @OPTION_TABLE@ by the option table (option_table.cmake), where it stands.
file(READ "${TEMPLATE}" script)
file(READ "${NAMES}" names)
string(STRIP "${names}" names)
if(names STREQUAL "")
  message(FATAL_ERROR "embed_names: ${NAMES} is empty")
endif()
string(REPLACE "@CAPQUERY_NAMES@" "${names}" script "${script}")
file(READ "${OPTIONS}" options)
string(REPLACE "@OPTION_TABLE@" "${options}" script "${script}")
file(WRITE "${OUTPUT}.tmp" "${script}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
