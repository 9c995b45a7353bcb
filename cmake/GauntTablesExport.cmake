# Puts a library of this build into the installed CMake package GauntTables
# and, a static one, into gaunt-tables-cxx.pc:
#
#   gaunt_export_library(<target> NAME <exported name> HEADERS <public headers>...
#                        [HEADER_DESTINATION <folder under include/>])
#
# The library becomes GauntTables::<exported name>; its C++ headers land in
# <prefix>/include/gaunt/<exported name>/, where users write
# #include <gaunt/<exported name>/<header>> as the tree's code does. The C
# header, the release header and the Fortran module keep their folder
# include/gaunt_tables/ (HEADER_DESTINATION gaunt_tables).
# Libraries that compute coefficients are also linked by the umbrella target
# GauntTables::gaunt; pass UMBRELLA for those. Export a library after the
# libraries it links (the pkg-config link line is built in reverse order).

function(gaunt_export_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UMBRELLA" "NAME;HEADER_DESTINATION" "HEADERS")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "gaunt_export_library: no target ${target} in this build")
  endif()
  # Code of a downstream shared library or Python module may link these.
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${arg_NAME} POSITION_INDEPENDENT_CODE ON)

  # The tree's include folders hold only for this build; installed users
  # find the headers under include/.
  get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(relocatable "")
  foreach(dir IN LISTS include_dirs)
    if(dir MATCHES "^\\$<")
      list(APPEND relocatable "${dir}")
    elseif(dir)
      list(APPEND relocatable "$<BUILD_INTERFACE:${dir}>")
    endif()
  endforeach()
  list(APPEND relocatable "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${relocatable}")

  install(TARGETS ${target} EXPORT GauntTablesTargets COMPONENT development
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(NOT arg_HEADER_DESTINATION)
    set(arg_HEADER_DESTINATION gaunt/${arg_NAME})
  endif()
  if(arg_HEADERS)
    install(FILES ${arg_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${arg_HEADER_DESTINATION}
            COMPONENT development)
  endif()

  # The shared C library has a pkg-config file of its own (gaunt-tables.pc).
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
      set(output_name ${target})
    endif()
    set_property(GLOBAL PROPERTY GAUNT_PKGCONFIG_LIBS "-l${output_name}" APPEND)
    set_property(GLOBAL PROPERTY GAUNT_PKGCONFIG_TARGETS ${target} APPEND)
  endif()
  if(arg_UMBRELLA)
    set_property(GLOBAL PROPERTY GAUNT_UMBRELLA_LIBRARIES ${target} APPEND)
  endif()
endfunction()

# What the static libraries <targets> link from outside this project, for a
# pkg-config file: <requires> the pkg-config modules (PkgConfig::GMPXX is
# gmpxx), <libs> the -l flags of plain and found libraries (m, or
# /usr/lib/.../libflint-arb.so as -lflint-arb) and of other imported targets,
# each once. The project's own libraries are left out: they are listed.
function(gaunt_pkgconfig_dependencies requires libs)
  set(modules "")
  set(flags "")
  set(pending "")
  foreach(target IN LISTS ARGN)
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endforeach()
  while(pending)
    list(POP_FRONT pending link)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^PkgConfig::(.*)$")
      string(TOLOWER "${CMAKE_MATCH_1}" module)
      list(APPEND modules ${module})
    elseif(link MATCHES "^\\$<" OR link STREQUAL "")
      continue()
    elseif(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        get_target_property(location ${link} IMPORTED_LOCATION)
        if(location MATCHES "/lib([^/]*)\\.(so|a)[.0-9]*$")
          list(APPEND flags -l${CMAKE_MATCH_1})
        endif()
        get_target_property(more ${link} INTERFACE_LINK_LIBRARIES)
        if(more)
          list(APPEND pending ${more})
        endif()
      endif()
    elseif(link MATCHES "/lib([^/]*)\\.(so|a)[.0-9]*$")
      list(APPEND flags -l${CMAKE_MATCH_1})
    elseif(link MATCHES "^-")
      list(APPEND flags ${link})
    else()
      list(APPEND flags -l${link})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES modules)
  list(REMOVE_DUPLICATES flags)
  list(JOIN modules ", " modules)
  list(JOIN flags " " flags)
  set(${requires} "${modules}" PARENT_SCOPE)
  set(${libs} "${flags}" PARENT_SCOPE)
endfunction()
