# Run by `cmake --install`: the two commands in <prefix>/bin and the desktop
# entry, which need the prefix the install goes to, known only now.
# TW_DESKTOP_TEMPLATE and the directories below the prefix (TW_INSTALL_DRAWER,
# TW_INSTALL_BINDIR, TW_INSTALL_DATADIR) are set by the install rules before
# this script runs.

set(tw_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The commands are links into the program's drawer: the program finds its
# catalogs, its icon and its settings beside its real file, not beside the link.
file(MAKE_DIRECTORY "${tw_root}/${TW_INSTALL_BINDIR}")
file(RELATIVE_PATH tw_drawer_from_bin "/${TW_INSTALL_BINDIR}" "/${TW_INSTALL_DRAWER}")
foreach(pair IN ITEMS "tolkwerk=Tolkwerk" "tolkwerk-cli=tolkwerk-cli")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 command)
  list(GET parts 1 program)
  set(link "${tw_root}/${TW_INSTALL_BINDIR}/${command}")
  message(STATUS "Installing: ${link} -> ${tw_drawer_from_bin}/${program}")
  file(REMOVE "${link}")
  file(CREATE_LINK "${tw_drawer_from_bin}/${program}" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
endforeach()

# The entry starts the program by its full path, so it works whatever PATH
# the desktop session has. A path with characters that the entry's command
# line gives a meaning of their own is quoted, with the characters that stay
# special inside quotes escaped; the entry's own string escape then doubles
# every backslash.
set(exec "${CMAKE_INSTALL_PREFIX}/${TW_INSTALL_BINDIR}/tolkwerk")
if(NOT exec MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
file(READ "${TW_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@TOLKWERK_EXEC@" "${exec}" entry "${entry}")
set(desktop "${tw_root}/${TW_INSTALL_DATADIR}/applications/tolkwerk.desktop")
message(STATUS "Installing: ${desktop}")
file(WRITE "${desktop}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")

# The desktop learns of the new file types and of the entry that opens them
# at once, where the tools are there. A staged install (DESTDIR, a package)
# leaves that to the package's own triggers.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(TW_UPDATE_MIME update-mime-database)
  if(TW_UPDATE_MIME)
    message(STATUS "Updating the file types in ${tw_root}/${TW_INSTALL_DATADIR}/mime")
    execute_process(COMMAND "${TW_UPDATE_MIME}" "${tw_root}/${TW_INSTALL_DATADIR}/mime" RESULT_VARIABLE tw_mime_result)
  endif()
  find_program(TW_UPDATE_DESKTOP update-desktop-database)
  if(TW_UPDATE_DESKTOP)
    execute_process(COMMAND "${TW_UPDATE_DESKTOP}" "${tw_root}/${TW_INSTALL_DATADIR}/applications" RESULT_VARIABLE tw_desktop_result)
  endif()
endif()
