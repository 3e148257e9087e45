# Puts the manual pages together: lirex.1 with the version, lirexctl.1 with the version and
# the command sections (lirexctl/*.roff, in the order of their names).
#   cmake -DSOURCE=packaging/man -DOUT=DIR -DVERSION=X.Y -P assemble.cmake
file(GLOB sections ${SOURCE}/lirexctl/*.roff)
list(SORT sections)
set(commands "")
foreach(section IN LISTS sections)
  file(READ ${section} text)
  string(APPEND commands "${text}")
endforeach()
string(REGEX REPLACE "\n$" "" commands "${commands}")
set(LIREX_VERSION ${VERSION})
set(LIREXCTL_COMMANDS "${commands}")
configure_file(${SOURCE}/lirex.1 ${OUT}/lirex.1 @ONLY)
configure_file(${SOURCE}/lirexctl.1.in ${OUT}/lirexctl.1 @ONLY)
