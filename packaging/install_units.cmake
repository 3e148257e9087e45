# Installs the systemd user units LIREX_UNITS with the path of the installed programs. Runs at
# install time, so that the prefix is the one installed to (/usr for the package).
foreach(unit IN LISTS LIREX_UNITS)
  get_filename_component(name "${unit}" NAME)
  file(READ "${unit}" text)
  string(REPLACE "/usr/bin/" "${CMAKE_INSTALL_PREFIX}/${LIREX_BINDIR}/" text "${text}")
  set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
  file(MAKE_DIRECTORY "${folder}")
  message(STATUS "Installing: ${folder}/${name}")
  file(WRITE "${folder}/${name}" "${text}")
endforeach()
