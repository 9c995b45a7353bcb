# Finds Arb, the ball-arithmetic library of the certified translation values,
# with what it computes on: FLINT, MPFR and GMP. Debian: libflint-arb-dev
# (library flint-arb, headers in /usr/include or /usr/include/arb); upstream
# builds name the library arb.
#
# Defines Arb_FOUND and the imported target Arb::Arb.
find_path(Arb_INCLUDE_DIR NAMES arb.h PATH_SUFFIXES arb flint)
find_path(Arb_FLINT_INCLUDE_DIR NAMES flint/flint.h)
find_library(Arb_LIBRARY NAMES flint-arb arb)
find_library(Arb_FLINT_LIBRARY NAMES flint)
find_library(Arb_MPFR_LIBRARY NAMES mpfr)
find_library(Arb_GMP_LIBRARY NAMES gmp)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Arb REQUIRED_VARS Arb_LIBRARY Arb_INCLUDE_DIR Arb_FLINT_LIBRARY
                                  Arb_FLINT_INCLUDE_DIR Arb_MPFR_LIBRARY Arb_GMP_LIBRARY)
mark_as_advanced(Arb_INCLUDE_DIR Arb_FLINT_INCLUDE_DIR Arb_LIBRARY Arb_FLINT_LIBRARY Arb_MPFR_LIBRARY
                 Arb_GMP_LIBRARY)

if(Arb_FOUND AND NOT TARGET Arb::Arb)
  add_library(Arb::Arb UNKNOWN IMPORTED GLOBAL)
  set_target_properties(Arb::Arb PROPERTIES
    IMPORTED_LOCATION "${Arb_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Arb_INCLUDE_DIR};${Arb_FLINT_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${Arb_FLINT_LIBRARY};${Arb_MPFR_LIBRARY};${Arb_GMP_LIBRARY}")
endif()

