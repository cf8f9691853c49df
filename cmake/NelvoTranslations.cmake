# Translations of the program's modules. A module declares its set once, in its own
# CMakeLists.txt:
#   nelvo_add_translations(<Prefix> [SOURCES <folders...>])
# It keeps one Qt linguist file per language in "<module folder>/translations/",
# "<Prefix>_<language>.ts", made from the module's whole folder (or the folders named), and
# lrelease makes "<build>/res/languages/<Prefix>_<language>.qm" from each, the files start-up
# loads. After every module: nelvo_finish_translations() ties the sets to the run-time
# resources and writes the list of sets that the translation test checks, so a module added
# later is checked as soon as it declares its set.
#
# Bringing the .ts files up to date after texts changed:
#   cmake --build <build> --target nelvo_update_translations
# then translate what lupdate added (Qt Linguist, or by hand: the entries marked
# type="unfinished").
set(NELVO_TRANSLATION_LANGUAGES zh_CN en)
set(NELVO_TRANSLATIONS_OUTPUT_DIR ${NELVO_RES_OUTPUT_DIR}/languages)
# Kept in the files: no source locations (they would change with every edited line) and no
# texts the sources no longer have.
set(NELVO_LUPDATE_OPTIONS -extensions cpp,h,ui -locations none -no-ui-lines -no-obsolete -silent)

function(nelvo_add_translations prefix)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    set(T_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(ts_files)
  foreach(language ${NELVO_TRANSLATION_LANGUAGES})
    set(ts ${CMAKE_CURRENT_SOURCE_DIR}/translations/${prefix}_${language}.ts)
    if(NOT EXISTS ${ts})
      # A new module starts with empty files; the translation test lists what they lack.
      file(WRITE ${ts} "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"${language}\">\n</TS>\n")
    endif()
    list(APPEND ts_files ${ts})
  endforeach()
  set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION ${NELVO_TRANSLATIONS_OUTPUT_DIR})
  qt5_add_translation(qm_files ${ts_files})
  add_custom_target(${prefix}_translations DEPENDS ${qm_files})
  add_custom_target(${prefix}_update_translations
    COMMAND Qt5::lupdate ${NELVO_LUPDATE_OPTIONS} ${T_SOURCES} -ts ${ts_files}
    COMMENT "Updating the translation files of ${prefix}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY NELVO_TRANSLATION_SETS ${prefix})
  set_property(GLOBAL PROPERTY NELVO_TRANSLATION_SOURCES_${prefix} "${T_SOURCES}")
  set_property(GLOBAL PROPERTY NELVO_TRANSLATION_TS_${prefix} "${ts_files}")
endfunction()

# After every module and the run-time resources (target nelvo_res): builds all sets with the
# resources and writes <build>/translations/sets.txt, one line per set:
#   <Prefix>|<source folder>;...|<ts file>;...
function(nelvo_finish_translations)
  get_property(sets GLOBAL PROPERTY NELVO_TRANSLATION_SETS)
  add_custom_target(nelvo_translations ALL)
  add_custom_target(nelvo_update_translations)
  set(lines "")
  foreach(prefix ${sets})
    add_dependencies(nelvo_translations ${prefix}_translations)
    add_dependencies(nelvo_update_translations ${prefix}_update_translations)
    get_property(sources GLOBAL PROPERTY NELVO_TRANSLATION_SOURCES_${prefix})
    get_property(ts_files GLOBAL PROPERTY NELVO_TRANSLATION_TS_${prefix})
    string(APPEND lines "${prefix}|${sources}|${ts_files}\n")
  endforeach()
  if(TARGET nelvo_res)
    add_dependencies(nelvo_res nelvo_translations)
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/translations/sets.txt "${lines}")
endfunction()
