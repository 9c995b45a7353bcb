! Gaunt coefficients a(m,n,mu,nu,p) and their table files from Fortran:
! single coefficients, families and whole tables computed by the C library
! libgaunt_tables, table sets written and read through it; and the vector
! translation coefficients A, B as complex(gaunt_ext), single pairs and
! whole matrices. A thin layer over
! the C API (bind(C)): it turns Fortran arguments into C ones and C statuses
! into an iostat-like status, and nothing else.
!
!   use gaunt_tables
!   real(gaunt_ext) :: a
!   type(gaunt_table_set) :: tables
!   integer :: ios
!   character(len=200) :: msg
!   call gaunt_coefficient(1, 5, -2, 7, 8, a)                ! correctly rounded
!   call gaunt_coefficient(1, 5, -2, 7, 8, a, arithmetic='recursion')   ! the window's
!   call tables%open('tables', 20, iostat=ios, iomsg=msg)
!   call tables%lookup(1, 5, -2, 7, 8, a, iostat=ios, iomsg=msg)
!   call tables%close()
!   complex(gaunt_ext) :: A, B
!   call gaunt_translation(0, 1, 1, 2, 1.75_gaunt_ext, 0.875_gaunt_ext, 0.5_gaunt_ext, A, B)
!
! Values are real(gaunt_ext), the x87 extended kind of the table files
! (real(kind=10) with gfortran, held in 16 bytes of memory while a record of
! the files has 10: the library copies them, so no unformatted read of the
! files is needed), or real(gaunt_dp) where a double suffices. Arrays of
! records are indexed from 0, as the record numbers of the position files.
!
! Arithmetic: gaunt_coefficient, gaunt_family, gaunt_table and
! gaunt_write_tables take an optional arithmetic= 'correctly-rounded' (the
! extended value nearest to the exact coefficient) or 'recursion' (the
! calculator window's recursion, bit for bit its table files). The default
! is correctly rounded for gaunt_coefficient and gaunt_family, the recursion
! for gaunt_table and gaunt_write_tables. exact=.true./.false. is the older
! spelling of the same two; an unknown name, or exact contradicting
! arithmetic, is a GAUNT_INVALID_ARGUMENT.
!
! Errors: every procedure takes optional iostat and iomsg arguments, as a
! Fortran input/output statement does. iostat receives 0 on success or one
! of the GAUNT_* status codes; iomsg then receives the library's message
! (and is left alone on success). Without iostat an error ends the program
! with the message.
module gaunt_tables
   use, intrinsic :: iso_c_binding, only: c_char, c_double, c_f_pointer, c_funptr, c_int, c_int32_t, &
      c_long_double, c_long_double_complex, c_null_char, c_null_funptr, c_null_ptr, c_ptr, c_size_t, c_associated
   use, intrinsic :: iso_fortran_env, only: error_unit
   implicit none
   private

   !> The kind of the coefficients: the x87 extended real (real(kind=10) with
   !> gfortran), and double precision.
   integer, parameter, public :: gaunt_ext = c_long_double
   integer, parameter, public :: gaunt_dp = c_double

   !> Status codes (the values of iostat).
   integer, parameter, public :: GAUNT_SUCCESS = 0
   integer, parameter, public :: GAUNT_INVALID_ARGUMENT = 1
   integer, parameter, public :: GAUNT_INDEX_OUT_OF_RANGE = 2
   integer, parameter, public :: GAUNT_DEGREE_TOO_LARGE = 3
   integer, parameter, public :: GAUNT_IO_ERROR = 4
   integer, parameter, public :: GAUNT_INTERRUPTED = 5
   integer, parameter, public :: GAUNT_ARITHMETIC_FAULT = 6
   integer, parameter, public :: GAUNT_OUT_OF_MEMORY = 7
   integer, parameter, public :: GAUNT_INTERNAL_ERROR = 8

   integer(c_int), parameter :: CORRECTLY_ROUNDED = 0, RECURSION = 1
   !> Their names, spelt as on every other interface (the command line, Python).
   character(len=*), parameter :: CORRECTLY_ROUNDED_NAME = 'correctly-rounded', RECURSION_NAME = 'recursion'

   !> The wave of a translation: outgoing (spherical Hankel function h_n^(1),
   !> the default) or regular (spherical Bessel function j_n); and the
   !> normalisation of its coefficients: plain (the default) or Xu's
   !> published E-scaled form.
   integer, parameter, public :: GAUNT_OUTGOING = 0, GAUNT_REGULAR = 1
   integer, parameter, public :: GAUNT_PLAIN = 0, GAUNT_XU = 1
   integer, parameter, public :: GAUNT_MAX_TRANSLATION_ORDER = 214

   !> A table set of N in a folder, opened for reading. Close it with close(),
   !> or let it go out of scope (it is then closed for you). An assigned copy
   !> is a set of its own on the same files: it stays open until its own
   !> close, whatever happens to the original.
   type, public :: gaunt_table_set
      private
      type(c_ptr) :: handle = c_null_ptr
      integer :: order = 0
   contains
      procedure :: open => set_open
      procedure :: close => set_close
      procedure :: is_open => set_is_open
      procedure :: N => set_order
      procedure, private :: lookup_ext
      procedure, private :: lookup_dp
      generic :: lookup => lookup_ext, lookup_dp
      procedure :: a => set_a
      procedure :: load => set_load
      procedure, private :: set_assign
      generic :: assignment(=) => set_assign
      final :: set_finalize
   end type gaunt_table_set

   !> call gaunt_coefficient(m, n, mu, nu, p, value [, exact, iostat, iomsg, arithmetic])
   interface gaunt_coefficient
      module procedure coefficient_ext
      module procedure coefficient_dp
   end interface gaunt_coefficient

   public :: gaunt_coefficient, gaunt_family, gaunt_table, gaunt_table_indices, gaunt_write_tables
   public :: gaunt_version
   public :: gaunt_coefficient_b, gaunt_coefficient_b_hat, gaunt_translation, gaunt_translation_matrices
   public :: gaunt_translation_index

   interface
      function c_coefficient(m, n, mu, nu, p, arithmetic, value) bind(C, name='gaunt_coefficient') result(status)
         import :: c_int, c_long_double
         integer(c_int), value :: m, n, mu, nu, p, arithmetic
         real(c_long_double), intent(out) :: value
         integer(c_int) :: status
      end function c_coefficient

      function c_family_length(m, n, mu, nu, length) bind(C, name='gaunt_family_length') result(status)
         import :: c_int, c_size_t
         integer(c_int), value :: m, n, mu, nu
         integer(c_size_t), intent(out) :: length
         integer(c_int) :: status
      end function c_family_length

      function c_family(m, n, mu, nu, arithmetic, values, capacity, length) &
            bind(C, name='gaunt_family') result(status)
         import :: c_int, c_long_double, c_size_t
         integer(c_int), value :: m, n, mu, nu, arithmetic
         real(c_long_double), intent(out) :: values(*)
         integer(c_size_t), value :: capacity
         integer(c_size_t), intent(out) :: length
         integer(c_int) :: status
      end function c_family

      function c_table_length(wiscombe, n, records) bind(C, name='gaunt_table_length') result(status)
         import :: c_int, c_size_t
         integer(c_int), value :: wiscombe, n
         integer(c_size_t), intent(out) :: records
         integer(c_int) :: status
      end function c_table_length

      function c_table(wiscombe, n, arithmetic, values, capacity, stop, stop_data) bind(C, name='gaunt_table') result(status)
         import :: c_funptr, c_int, c_long_double, c_ptr, c_size_t
         integer(c_int), value :: wiscombe, n, arithmetic
         real(c_long_double), intent(out) :: values(*)
         integer(c_size_t), value :: capacity
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_table

      function c_table_indices(wiscombe, n, indices, capacity) bind(C, name='gaunt_table_indices') result(status)
         import :: c_int, c_int32_t, c_size_t
         integer(c_int), value :: wiscombe, n
         integer(c_int32_t), intent(out) :: indices(4, *)
         integer(c_size_t), value :: capacity
         integer(c_int) :: status
      end function c_table_indices

      function c_write_tables(N, folder, arithmetic, stop, stop_data) bind(C, name='gaunt_write_tables') &
            result(status)
         import :: c_char, c_funptr, c_int, c_ptr
         integer(c_int), value :: N, arithmetic
         character(kind=c_char), intent(in) :: folder(*)
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_write_tables

      function c_tables_open(folder, N, set) bind(C, name='gaunt_tables_open') result(status)
         import :: c_char, c_int, c_ptr
         character(kind=c_char), intent(in) :: folder(*)
         integer(c_int), value :: N
         type(c_ptr), intent(out) :: set
         integer(c_int) :: status
      end function c_tables_open

      function c_tables_lookup(set, m, n, mu, nu, p, value) bind(C, name='gaunt_tables_lookup') result(status)
         import :: c_int, c_long_double, c_ptr
         type(c_ptr), value :: set
         integer(c_int), value :: m, n, mu, nu, p
         real(c_long_double), intent(out) :: value
         integer(c_int) :: status
      end function c_tables_lookup

      function c_tables_length(set, n, records) bind(C, name='gaunt_tables_length') result(status)
         import :: c_int, c_ptr, c_size_t
         type(c_ptr), value :: set
         integer(c_int), value :: n
         integer(c_size_t), intent(out) :: records
         integer(c_int) :: status
      end function c_tables_length

      function c_tables_records(set, n, values, capacity) bind(C, name='gaunt_tables_records') result(status)
         import :: c_int, c_long_double, c_ptr, c_size_t
         type(c_ptr), value :: set
         integer(c_int), value :: n
         real(c_long_double), intent(out) :: values(*)
         integer(c_size_t), value :: capacity
         integer(c_int) :: status
      end function c_tables_records

      function c_tables_copy(set, copy) bind(C, name='gaunt_tables_copy') result(status)
         import :: c_int, c_ptr
         type(c_ptr), value :: set
         type(c_ptr), intent(out) :: copy
         integer(c_int) :: status
      end function c_tables_copy

      subroutine c_tables_close(set) bind(C, name='gaunt_tables_close')
         import :: c_ptr
         type(c_ptr), value :: set
      end subroutine c_tables_close

      function c_last_error() bind(C, name='gaunt_last_error') result(text)
         import :: c_ptr
         type(c_ptr) :: text
      end function c_last_error

      function c_coefficient_b(m, n, mu, nu, p, value) bind(C, name='gaunt_coefficient_b') result(status)
         import :: c_int, c_long_double
         integer(c_int), value :: m, n, mu, nu, p
         real(c_long_double), intent(out) :: value
         integer(c_int) :: status
      end function c_coefficient_b

      function c_coefficient_b_hat(m, n, mu, nu, p, value) bind(C, name='gaunt_coefficient_b_hat') result(status)
         import :: c_int, c_long_double
         integer(c_int), value :: m, n, mu, nu, p
         real(c_long_double), intent(out) :: value
         integer(c_int) :: status
      end function c_coefficient_b_hat

      function c_translation(m, n, mu, nu, kd, theta, phi, wave, normalization, A, B) &
            bind(C, name='gaunt_translation') result(status)
         import :: c_int, c_long_double, c_long_double_complex
         integer(c_int), value :: m, n, mu, nu
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization
         complex(c_long_double_complex), intent(out) :: A, B
         integer(c_int) :: status
      end function c_translation

      function c_translation_size(order, size) bind(C, name='gaunt_translation_size') result(status)
         import :: c_int, c_size_t
         integer(c_int), value :: order
         integer(c_size_t), intent(out) :: size
         integer(c_int) :: status
      end function c_translation_size

      function c_translation_matrices(order, kd, theta, phi, wave, normalization, A, B, capacity) &
            bind(C, name='gaunt_translation_matrices') result(status)
         import :: c_int, c_long_double, c_long_double_complex, c_size_t
         integer(c_int), value :: order
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization
         complex(c_long_double_complex), intent(out) :: A(*), B(*)
         integer(c_size_t), value :: capacity
         integer(c_int) :: status
      end function c_translation_matrices

      function c_version() bind(C, name='gaunt_version') result(text)
         import :: c_ptr
         type(c_ptr) :: text
      end function c_version

      function c_strlen(text) bind(C, name='strlen') result(length)
         import :: c_ptr, c_size_t
         type(c_ptr), value :: text
         integer(c_size_t) :: length
      end function c_strlen
   end interface

contains

   !> A C string as a Fortran string.
   function fortran_text(text) result(string)
      type(c_ptr), intent(in) :: text
      character(len=:), allocatable :: string
      character(kind=c_char), pointer :: chars(:)
      integer :: i, length, stat
      length = int(c_strlen(text))
      allocate (character(len=length) :: string, stat=stat)
      ! A message that finds no memory is left out rather than ending the program.
      if (stat /= 0) length = 0
      if (stat /= 0) allocate (character(len=0) :: string, stat=stat)
      call c_f_pointer(text, chars, [length])
      do i = 1, length
         string(i:i) = chars(i)
      end do
   end function fortran_text

   !> A Fortran string as a C string (trailing blanks dropped).
   function c_text(string) result(text)
      character(len=*), intent(in) :: string
      character(kind=c_char, len=:), allocatable :: text
      text = trim(string)//c_null_char
   end function c_text

   !> The C code of a call's arithmetic into code: the one named by
   !> arithmetic, else the one exact chooses (.true.: correctly rounded), else
   !> default. .false. when an unknown name, or exact contradicting the name,
   !> has been handed to the caller as GAUNT_INVALID_ARGUMENT.
   logical function arithmetic_chosen(arithmetic, exact, default, code, iostat, iomsg) result(chosen)
      character(len=*), intent(in), optional :: arithmetic
      logical, intent(in), optional :: exact
      integer(c_int), intent(in) :: default
      integer(c_int), intent(out) :: code
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_int) :: named
      chosen = .true.
      code = default
      if (present(exact)) code = merge(CORRECTLY_ROUNDED, RECURSION, exact)
      if (.not. present(arithmetic)) return
      ! Trailing blanks do not count: a name in a longer variable is the name.
      select case (arithmetic)
      case (CORRECTLY_ROUNDED_NAME)
         named = CORRECTLY_ROUNDED
      case (RECURSION_NAME)
         named = RECURSION
      case default
         call fail(GAUNT_INVALID_ARGUMENT, "arithmetic = '"//trim(arithmetic)//"' names no arithmetic: "// &
                   CORRECTLY_ROUNDED_NAME//' or '//RECURSION_NAME, iostat, iomsg)
         chosen = .false.
         return
      end select
      if (present(exact)) then
         if (named /= code) then
            call fail(GAUNT_INVALID_ARGUMENT, 'exact = '//trim(merge('.true. ', '.false.', exact))//' contradicts '// &
                      "arithmetic = '"//trim(arithmetic)//"': give one of them", iostat, iomsg)
            chosen = .false.
            return
         end if
      end if
      code = named
   end function arithmetic_chosen

   !> Hands a status to the caller as an I/O statement does: into iostat
   !> (and the message into iomsg) when present, else ends the program.
   subroutine report(status, iostat, iomsg)
      integer(c_int), intent(in) :: status
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      if (status == GAUNT_SUCCESS) then
         if (present(iostat)) iostat = GAUNT_SUCCESS
      else
         call fail(int(status), fortran_text(c_last_error()), iostat, iomsg)
      end if
   end subroutine report

   !> A failure with its message, handed over as report does.
   subroutine fail(status, message, iostat, iomsg)
      integer, intent(in) :: status
      character(len=*), intent(in) :: message
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      if (present(iostat)) then
         iostat = status
         if (present(iomsg)) iomsg = message
      else
         write (error_unit, '(a)') 'gaunt_tables: '//message
         error stop 1
      end if
   end subroutine fail

   !> A failed allocate, handed over as report does: GAUNT_OUT_OF_MEMORY with
   !> what was to be allocated, its bytes and the compiler's errmsg.
   subroutine allocation_failed(what, bytes, errmsg, iostat, iomsg)
      character(len=*), intent(in) :: what, errmsg
      real, intent(in) :: bytes
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=32) :: size
      write (size, '(es10.3)') bytes
      call fail(GAUNT_OUT_OF_MEMORY, 'no memory for '//what//' ('//trim(adjustl(size))//' bytes): '// &
                trim(errmsg), iostat, iomsg)
   end subroutine allocation_failed

   !> The library's version, e.g. "1.0.0".
   function gaunt_version() result(version)
      character(len=:), allocatable :: version
      version = fortran_text(c_version())
   end function gaunt_version

   !> a(m,n,mu,nu,p): arithmetic='correctly-rounded' (the default) gives the
   !> correctly rounded value, 'recursion' the calculator window's recursion
   !> (the older spelling: exact=.true., the default, or .false.). 0 where the
   !> selection rules exclude the coefficient (n+nu-p odd, p outside the
   !> expansion).
   subroutine coefficient_ext(m, n, mu, nu, p, value, exact, iostat, iomsg, arithmetic)
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_ext), intent(out) :: value
      logical, intent(in), optional :: exact
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=*), intent(in), optional :: arithmetic
      integer(c_int) :: code
      value = 0
      if (.not. arithmetic_chosen(arithmetic, exact, CORRECTLY_ROUNDED, code, iostat, iomsg)) return
      call report(c_coefficient(m, n, mu, nu, p, code, value), iostat, iomsg)
   end subroutine coefficient_ext

   subroutine coefficient_dp(m, n, mu, nu, p, value, exact, iostat, iomsg, arithmetic)
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_dp), intent(out) :: value
      logical, intent(in), optional :: exact
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=*), intent(in), optional :: arithmetic
      real(gaunt_ext) :: extended
      call coefficient_ext(m, n, mu, nu, p, extended, exact, iostat, iomsg, arithmetic)
      value = real(extended, gaunt_dp)
   end subroutine coefficient_dp

   !> Xu's second coefficient b(m,n,mu,nu,p) of the vector addition theorem,
   !> correctly rounded:
   !>   b = (-1)^(m+mu) (2p+3) sqrt[(n+m)!(nu+mu)!(p+1-m-mu)!/((n-m)!(nu-mu)!(p+1+m+mu)!)]
   !>       (n nu p; 0 0 0) (n nu p+1; m mu -m-mu).
   subroutine gaunt_coefficient_b(m, n, mu, nu, p, value, iostat, iomsg)
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_ext), intent(out) :: value
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      value = 0
      call report(c_coefficient_b(m, n, mu, nu, p, value), iostat, iomsg)
   end subroutine gaunt_coefficient_b

   !> Its rational companion bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b,
   !> correctly rounded.
   subroutine gaunt_coefficient_b_hat(m, n, mu, nu, p, value, iostat, iomsg)
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_ext), intent(out) :: value
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      value = 0
      call report(c_coefficient_b_hat(m, n, mu, nu, p, value), iostat, iomsg)
   end subroutine gaunt_coefficient_b_hat

   !> The vector translation coefficients A = A_mn^(mu nu), B = B_mn^(mu nu),
   !> which re-expand the waves M_(mu nu), N_(mu nu) about the old origin in
   !> the regular waves about the new one. (kd, theta, phi): spherical
   !> coordinates of k d, d from the old origin to the new one; kd > 0,
   !> 0 <= theta <= pi. 1 <= n, nu <= GAUNT_MAX_TRANSLATION_ORDER, |m| <= n,
   !> |mu| <= nu. wave: GAUNT_OUTGOING (default) or GAUNT_REGULAR;
   !> normalization: GAUNT_PLAIN (default) or GAUNT_XU.
   subroutine gaunt_translation(m, n, mu, nu, kd, theta, phi, A, B, wave, normalization, iostat, iomsg)
      integer, intent(in) :: m, n, mu, nu
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_ext), intent(out) :: A, B
      integer, intent(in), optional :: wave, normalization
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      A = 0
      B = 0
      call report(c_translation(m, n, mu, nu, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                option(normalization, GAUNT_PLAIN), A, B), iostat, iomsg)
   end subroutine gaunt_translation

   !> The matrices of one translation at order N (order; Fortran does not
   !> tell N from n): A(i, j) and B(i, j) for the wave (n, m) of row
   !> i = n(n+1)+m-1 and the translated wave (nu, mu) of column
   !> j = nu(nu+1)+mu-1, both from 0 (see gaunt_translation_index), so
   !> A(i, j) is the A of gaunt_translation(m, n, mu, nu, ...) to within a
   !> few units of the last place. Other arguments as for gaunt_translation.
   subroutine gaunt_translation_matrices(order, kd, theta, phi, A, B, wave, normalization, iostat, iomsg)
      integer, intent(in) :: order
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_ext), allocatable, intent(out) :: A(:, :), B(:, :)
      integer, intent(in), optional :: wave, normalization
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      complex(gaunt_ext), allocatable :: rowsA(:, :), rowsB(:, :)
      integer(c_size_t) :: size
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      size = 0
      status = c_translation_size(order, size)
      if (status == GAUNT_SUCCESS) then
         ! The C library writes rows one after the other: in Fortran's order
         ! those are columns, turned round after the call.
         errmsg = ''
         allocate (rowsA(0:size - 1, 0:size - 1), rowsB(0:size - 1, 0:size - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the two translation matrices of the C library', &
                                   2*real(size)**2*storage_size(rowsA)/8, errmsg, iostat, iomsg)
            return
         end if
         status = c_translation_matrices(order, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                         option(normalization, GAUNT_PLAIN), rowsA, rowsB, size*size)
      end if
      if (status == GAUNT_SUCCESS) then
         errmsg = ''
         allocate (A(0:size - 1, 0:size - 1), B(0:size - 1, 0:size - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the translation matrices A and B', &
                                   2*real(size)**2*storage_size(rowsA)/8, errmsg, iostat, iomsg)
            return
         end if
         A = transpose(rowsA)
         B = transpose(rowsB)
      end if
      call report(status, iostat, iomsg)
   end subroutine gaunt_translation_matrices

   !> Row (and column) n(n+1)+m-1 of the wave (n, m) in the matrices.
   pure integer function gaunt_translation_index(n, m)
      integer, intent(in) :: n, m
      gaunt_translation_index = n*(n + 1) + m - 1
   end function gaunt_translation_index

   integer(c_int) function option(value, default)
      integer, intent(in), optional :: value
      integer, intent(in) :: default
      option = default
      if (present(value)) option = value
   end function option

   !> Every coefficient of the expansion of P_n^m P_nu^mu:
   !> values(q) = a(m,n,mu,nu,n+nu-2q), q = 0, 1, ... down to the lowest degree.
   !> arithmetic (or exact) as for gaunt_coefficient: correctly rounded by default.
   subroutine gaunt_family(m, n, mu, nu, values, exact, iostat, iomsg, arithmetic)
      integer, intent(in) :: m, n, mu, nu
      real(gaunt_ext), allocatable, intent(out) :: values(:)
      logical, intent(in), optional :: exact
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=*), intent(in), optional :: arithmetic
      integer(c_size_t) :: length, written
      integer(c_int) :: status, code
      integer :: stat
      character(len=200) :: errmsg
      if (.not. arithmetic_chosen(arithmetic, exact, CORRECTLY_ROUNDED, code, iostat, iomsg)) return
      length = 0
      status = c_family_length(m, n, mu, nu, length)
      if (status == GAUNT_SUCCESS) then
         errmsg = ''
         allocate (values(0:length - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the family''s values', real(length)*storage_size(values)/8, errmsg, iostat, iomsg)
            return
         end if
         status = c_family(m, n, mu, nu, code, values, length, written)
      end if
      call report(status, iostat, iomsg)
   end subroutine gaunt_family

   !> The coefficient table of the Wiscombe number N (wiscombe; Fortran does
   !> not tell N from n) and split value n: values(k) is record k of the
   !> coefficient file Vorlane_<N>_<n>.dat. arithmetic='recursion' (the
   !> default; exact=.false.): the window's recursion, bit for bit its file
   !> (N up to 20); arithmetic='correctly-rounded' (exact=.true.): correctly
   !> rounded (N up to 214).
   subroutine gaunt_table(wiscombe, n, values, exact, iostat, iomsg, arithmetic)
      integer, intent(in) :: wiscombe, n
      real(gaunt_ext), allocatable, intent(out) :: values(:)
      logical, intent(in), optional :: exact
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=*), intent(in), optional :: arithmetic
      integer(c_size_t) :: records
      integer(c_int) :: status, code
      integer :: stat
      character(len=200) :: errmsg
      if (.not. arithmetic_chosen(arithmetic, exact, RECURSION, code, iostat, iomsg)) return
      records = 0
      status = c_table_length(wiscombe, n, records)
      if (status == GAUNT_SUCCESS) then
         errmsg = ''
         allocate (values(0:records - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the table''s values', real(records)*storage_size(values)/8, errmsg, iostat, iomsg)
            return
         end if
         status = c_table(wiscombe, n, code, values, records, c_null_funptr, c_null_ptr)
      end if
      call report(status, iostat, iomsg)
   end subroutine gaunt_table

   !> The indices of every record of the table (N, n): record k holds
   !> a(m, n, mu, nu, p) with (m, nu, mu, p) = indices(1:4, k).
   subroutine gaunt_table_indices(wiscombe, n, indices, iostat, iomsg)
      integer, intent(in) :: wiscombe, n
      integer(c_int32_t), allocatable, intent(out) :: indices(:, :)
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_size_t) :: records
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      records = 0
      status = c_table_length(wiscombe, n, records)
      if (status == GAUNT_SUCCESS) then
         errmsg = ''
         allocate (indices(4, 0:records - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the table''s indices', 4*real(records)*storage_size(indices)/8, errmsg, iostat, &
                                   iomsg)
            return
         end if
         status = c_table_indices(wiscombe, n, indices, records)
      end if
      call report(status, iostat, iomsg)
   end subroutine gaunt_table_indices

   !> Writes the table set of N (Vorlane_<N>_<n>.dat and Tessaly_<N>_<n>.dat,
   !> n = 1..N) into a folder, made when only it is missing. Nothing is written
   !> when a file of the set is there already. arithmetic (or exact) as for
   !> gaunt_table: the recursion by default, the window's files.
   subroutine gaunt_write_tables(N, folder, exact, iostat, iomsg, arithmetic)
      integer, intent(in) :: N
      character(len=*), intent(in) :: folder
      logical, intent(in), optional :: exact
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=*), intent(in), optional :: arithmetic
      integer(c_int) :: code
      if (.not. arithmetic_chosen(arithmetic, exact, RECURSION, code, iostat, iomsg)) return
      call report(c_write_tables(N, c_text(folder), code, c_null_funptr, c_null_ptr), iostat, iomsg)
   end subroutine gaunt_write_tables

   !> Opens the table set of N in folder; every file of the set must be
   !> there. The two files of an n are read when first used. An open set is
   !> closed first.
   subroutine set_open(self, folder, N, iostat, iomsg)
      class(gaunt_table_set), intent(inout) :: self
      character(len=*), intent(in) :: folder
      integer, intent(in) :: N
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_int) :: status
      call self%close()
      status = c_tables_open(c_text(folder), N, self%handle)
      if (status == GAUNT_SUCCESS) self%order = N
      call report(status, iostat, iomsg)
   end subroutine set_open

   subroutine set_close(self)
      class(gaunt_table_set), intent(inout) :: self
      call c_tables_close(self%handle)
      self%handle = c_null_ptr
      self%order = 0
   end subroutine set_close

   !> to = from: to is closed, then opened on the same set as from (a handle
   !> of its own), or left closed when from is.
   subroutine set_assign(to, from)
      class(gaunt_table_set), intent(inout) :: to
      class(gaunt_table_set), intent(in) :: from
      type(c_ptr) :: copy
      integer :: order
      copy = c_null_ptr
      order = 0
      if (c_associated(from%handle)) then
         call report(c_tables_copy(from%handle, copy))
         order = from%order
      end if
      call to%close()
      to%handle = copy
      to%order = order
   end subroutine set_assign

   !> A set going out of scope (or deallocated) is closed; closing one that
   !> is closed already does nothing.
   subroutine set_finalize(self)
      type(gaunt_table_set), intent(inout) :: self
      call c_tables_close(self%handle)
      self%handle = c_null_ptr
   end subroutine set_finalize

   logical function set_is_open(self)
      class(gaunt_table_set), intent(in) :: self
      set_is_open = c_associated(self%handle)
   end function set_is_open

   !> N of the open set (0 when closed).
   integer function set_order(self)
      class(gaunt_table_set), intent(in) :: self
      set_order = self%order
   end function set_order

   !> a(m,n,mu,nu,p) through the position file of n: 0 where the tables hold
   !> none (odd n+nu-p, a degree below its group's last); GAUNT_INDEX_OUT_OF_RANGE
   !> unless 1 <= n <= N, 1 <= nu <= N, |m| <= n, |mu| <= nu, 0 <= p <= n+nu.
   subroutine lookup_ext(self, m, n, mu, nu, p, value, iostat, iomsg)
      class(gaunt_table_set), intent(in) :: self
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_ext), intent(out) :: value
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      value = 0
      call report(c_tables_lookup(self%handle, m, n, mu, nu, p, value), iostat, iomsg)
   end subroutine lookup_ext

   subroutine lookup_dp(self, m, n, mu, nu, p, value, iostat, iomsg)
      class(gaunt_table_set), intent(in) :: self
      integer, intent(in) :: m, n, mu, nu, p
      real(gaunt_dp), intent(out) :: value
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      real(gaunt_ext) :: extended
      call lookup_ext(self, m, n, mu, nu, p, extended, iostat, iomsg)
      value = real(extended, gaunt_dp)
   end subroutine lookup_dp

   !> The look-up as a function, for use in expressions.
   function set_a(self, m, n, mu, nu, p, iostat, iomsg) result(value)
      class(gaunt_table_set), intent(in) :: self
      integer, intent(in) :: m, n, mu, nu, p
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      real(gaunt_ext) :: value
      call lookup_ext(self, m, n, mu, nu, p, value, iostat, iomsg)
   end function set_a

   !> The records of the coefficient file of n: values(k) is record k.
   subroutine set_load(self, n, values, iostat, iomsg)
      class(gaunt_table_set), intent(in) :: self
      integer, intent(in) :: n
      real(gaunt_ext), allocatable, intent(out) :: values(:)
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_size_t) :: records
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      records = 0
      status = c_tables_length(self%handle, n, records)
      if (status == GAUNT_SUCCESS) then
         errmsg = ''
         allocate (values(0:records - 1), stat=stat, errmsg=errmsg)
         if (stat /= 0) then
            call allocation_failed('the values of the coefficient file', real(records)*storage_size(values)/8, errmsg, &
                                   iostat, iomsg)
            return
         end if
         status = c_tables_records(self%handle, n, values, records)
      end if
      call report(status, iostat, iomsg)
   end subroutine set_load

end module gaunt_tables
