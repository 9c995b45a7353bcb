# GAUNT_SANITIZE: builds everything under the compiler's sanitizers, for
# the checks CI runs beside the normal build.
#   -DGAUNT_SANITIZE=address,undefined   heap and stack misuse, leaks, and
#                                        undefined behaviour (signed
#                                        overflow among it), each fatal;
#   -DGAUNT_SANITIZE=thread              data races.
# The sanitizers' run times are shared libraries, so programs otherwise
# linked statically (gaunt-tables) are linked dynamically in such a build
# (GAUNT_STATIC_LINK is then OFF). The undefined-behaviour checks leave
# floating point alone: GCC's `undefined` group has no floating-point check,
# and the x87 values are not touched by the instrumentation (extended values
# are spilled in their own 80-bit format), so results stay bit for bit.
set(GAUNT_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")
set(GAUNT_STATIC_LINK ON)
if(GAUNT_SANITIZE)
  if(NOT GAUNT_SANITIZE MATCHES "^(address|undefined|address,undefined|undefined,address|thread)$")
    message(FATAL_ERROR "GAUNT_SANITIZE=${GAUNT_SANITIZE}: use address,undefined, address, undefined or thread")
  endif()
  set(GAUNT_STATIC_LINK OFF)
  add_compile_options(-fsanitize=${GAUNT_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${GAUNT_SANITIZE})
  # Under the address sanitizer's instrumentation GCC's flow analysis warns
  # of "maybe uninitialized" members deep inside the standard library (its
  # regular expressions), a false alarm the normal build, which keeps the
  # warning, does not raise.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
  endif()
  # The run times a Python interpreter (not built with the sanitizer) must
  # preload to load a module that is (GAUNT_SANITIZER_RUNTIME, for LD_PRELOAD).
  if(GAUNT_SANITIZE MATCHES "address")
    set(gaunt_sanitizer_library libasan.so)
  elseif(GAUNT_SANITIZE STREQUAL "thread")
    set(gaunt_sanitizer_library libtsan.so)
  else()
    set(gaunt_sanitizer_library libubsan.so)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${gaunt_sanitizer_library}
                  OUTPUT_VARIABLE GAUNT_SANITIZER_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(GAUNT_SANITIZER_RUNTIME "${GAUNT_SANITIZER_RUNTIME}" REALPATH)
  # The C++ run time goes in with it: the sanitizer catches C++ exceptions
  # only if libstdc++ is there when it starts.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
                  OUTPUT_VARIABLE gaunt_cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(gaunt_cxx_runtime "${gaunt_cxx_runtime}" REALPATH)
  if(EXISTS "${GAUNT_SANITIZER_RUNTIME}" AND EXISTS "${gaunt_cxx_runtime}")
    set(GAUNT_SANITIZER_RUNTIME "${GAUNT_SANITIZER_RUNTIME} ${gaunt_cxx_runtime}")
  else()
    # clang names its run times otherwise; only the Python tests need them.
    message(STATUS "GAUNT_SANITIZE: no ${gaunt_sanitizer_library} of ${CMAKE_CXX_COMPILER}; Python tests are skipped")
    set(GAUNT_SANITIZER_RUNTIME "")
  endif()
endif()
# The environment under which a Python interpreter (not built with the
# sanitizer) runs this build's module: the run time loaded first, Python's
# own allocator aside so that the module's misuse of memory is seen, and the
# interpreter's deliberate leaks at exit not counted. Empty in a normal build.
set(GAUNT_PYTHON_TEST_ENVIRONMENT "")
if(GAUNT_SANITIZER_RUNTIME)
  set(GAUNT_PYTHON_TEST_ENVIRONMENT "LD_PRELOAD=${GAUNT_SANITIZER_RUNTIME}" PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0)
endif()
