# Checks that every text of the desktop program is translated: lupdate
# brings a copy of each .ts file up to date with the sources (as the target
# update_translations does), and the copy must hold no entry that is
# unfinished (a new or changed text) or vanished (a text the program no
# longer has).
#   cmake -DLUPDATE=... -DSOURCES=<app folder> -DTS_FILES=a.ts;b.ts -DWORK=<folder> -P CheckTranslations.cmake
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK}/${name}")
  file(MAKE_DIRECTORY "${WORK}")
  configure_file("${ts}" "${copy}" COPYONLY)
  execute_process(COMMAND "${LUPDATE}" -silent -locations none "${SOURCES}" -ts "${copy}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}: ${output}")
  endif()
  file(READ "${copy}" text)
  string(REGEX MATCHALL "<source>[^<]*</source>\n *<translation type=\"(unfinished|vanished|obsolete)\"" open "${text}")
  list(LENGTH open count)
  if(count GREATER 0)
    string(REPLACE ";" "\n" list "${open}")
    message(FATAL_ERROR "${name} has ${count} entries to translate or remove "
                        "(cmake --build <build> --target update_translations, then translate):\n${list}")
  endif()
  message(STATUS "${name}: every text translated")
endforeach()
