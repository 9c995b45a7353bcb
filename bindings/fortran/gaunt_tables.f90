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
!   type(gaunt_translation_plan_t) :: plan      ! whole matrices and apply, rows
!   call plan%create(20, 10, iostat=ios)        ! up to degree 20, columns to 10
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
      c_long_double, c_long_double_complex, c_null_char, c_null_funptr, c_null_ptr, c_ptr, c_size_t, c_associated, &
      c_double_complex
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

   !> A translation plan for orders (N_rows, N_cols): what every translation
   !> from the waves up to degree N_cols (the columns, about the old origin)
   !> to those up to degree N_rows (the rows, about the new origin) shares.
   !> Make it once with create(), use it for any number of translations, let
   !> it go out of scope (or call free()). An assigned copy is a plan of its
   !> own of the same orders. The wave (n, m) is row (and column)
   !> n(n+1)+m-1, from 0 (gaunt_translation_index).
   !>
   !>   type(gaunt_translation_plan_t) :: plan
   !>   complex(gaunt_dp), allocatable :: A(:, :), B(:, :), y(:, :)
   !>   call plan%create(10, 6, iostat=ios, iomsg=msg)
   !>   call plan%matrices(5.0_gaunt_ext, 0.7_gaunt_ext, 0.2_gaunt_ext, A, B, &
   !>                      normalization=GAUNT_ORTHONORMAL, iostat=ios, iomsg=msg)
   !>   call plan%apply(x, 5.0_gaunt_ext, 0.7_gaunt_ext, 0.2_gaunt_ext, y, iostat=ios)
   type, public :: gaunt_translation_plan_t
      private
      type(c_ptr) :: handle = c_null_ptr
      integer :: row_order = 0, column_order = 0
   contains
      procedure :: create => plan_create
      procedure :: free => plan_free
      procedure :: N_rows => plan_row_order
      procedure :: N_cols => plan_column_order
      procedure, private :: plan_matrices_ext
      procedure, private :: plan_matrices_dp
      generic :: matrices => plan_matrices_ext, plan_matrices_dp
      procedure, private :: plan_apply_ext
      procedure, private :: plan_apply_dp
      procedure, private :: plan_apply_many_ext
      procedure, private :: plan_apply_many_dp
      generic :: apply => plan_apply_ext, plan_apply_dp, plan_apply_many_ext, plan_apply_many_dp
      procedure, private :: plan_assign
      generic :: assignment(=) => plan_assign
      final :: plan_finalize
   end type gaunt_translation_plan_t

   !> The orthonormal normalisation (waves of unit norm on the sphere:
   !> moderate values, for work in double), and the methods and accuracies
   !> of a plan's requests.
   integer, parameter, public :: GAUNT_ORTHONORMAL = 2
   integer, parameter, public :: GAUNT_METHOD_FAST = 0, GAUNT_METHOD_DIRECT = 1
   integer, parameter, public :: GAUNT_ACCURACY_FAST = 0, GAUNT_ACCURACY_CERTIFIED = 1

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

   ! The translation plan's C functions.
   interface
      function c_plan_create(rows, columns, plan) bind(C, name='gaunt_translation_plan_create') result(status)
         import :: c_int, c_ptr
         integer(c_int), value :: rows, columns
         type(c_ptr), intent(out) :: plan
         integer(c_int) :: status
      end function c_plan_create

      subroutine c_plan_free(plan) bind(C, name='gaunt_translation_plan_free')
         import :: c_ptr
         type(c_ptr), value :: plan
      end subroutine c_plan_free

      function c_plan_shape(plan, rows, columns) bind(C, name='gaunt_translation_plan_shape') result(status)
         import :: c_int, c_ptr, c_size_t
         type(c_ptr), value :: plan
         integer(c_size_t), intent(out) :: rows, columns
         integer(c_int) :: status
      end function c_plan_shape

      function c_plan_bytes(plan, sink, count, amount, method, accuracy, threads, output_bytes, working_bytes) &
            bind(C, name='gaunt_translation_plan_bytes') result(status)
         import :: c_int, c_ptr, c_size_t
         type(c_ptr), value :: plan
         integer(c_int), value :: sink
         integer(c_size_t), value :: count, amount
         integer(c_int), value :: method, accuracy, threads
         integer(c_size_t), intent(out) :: output_bytes, working_bytes
         integer(c_int) :: status
      end function c_plan_bytes

      function c_plan_rows(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row, &
                           A, B, capacity, stop, stop_data) bind(C, name='gaunt_translation_plan_rows') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_long_double_complex, c_funptr
         type(c_ptr), value :: plan
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization, method, accuracy
         integer(c_size_t), value :: first_row, end_row
         complex(c_long_double_complex), intent(out) :: A(*), B(*)
         integer(c_size_t), value :: capacity
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_rows

      function c_plan_rows_double(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row, &
                                  A, B, capacity, stop, stop_data) &
            bind(C, name='gaunt_translation_plan_rows_double') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_double_complex, c_funptr
         type(c_ptr), value :: plan
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization, method, accuracy
         integer(c_size_t), value :: first_row, end_row
         complex(c_double_complex), intent(out) :: A(*), B(*)
         integer(c_size_t), value :: capacity
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_rows_double

      function c_plan_rows_bounded(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, &
                                   end_row, A, B, capacity, largest_bound, stop, stop_data) &
            bind(C, name='gaunt_translation_plan_rows_bounded') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_long_double_complex, c_funptr
         type(c_ptr), value :: plan
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization, method, accuracy
         integer(c_size_t), value :: first_row, end_row
         complex(c_long_double_complex), intent(out) :: A(*), B(*)
         integer(c_size_t), value :: capacity
         real(c_long_double), intent(out) :: largest_bound
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_rows_bounded

      function c_plan_rows_double_bounded(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, &
                                          end_row, A, B, capacity, largest_bound, stop, stop_data) &
            bind(C, name='gaunt_translation_plan_rows_double_bounded') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_double_complex, c_funptr
         type(c_ptr), value :: plan
         real(c_long_double), value :: kd, theta, phi
         integer(c_int), value :: wave, normalization, method, accuracy
         integer(c_size_t), value :: first_row, end_row
         complex(c_double_complex), intent(out) :: A(*), B(*)
         integer(c_size_t), value :: capacity
         real(c_long_double), intent(out) :: largest_bound
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_rows_double_bounded

      function c_plan_apply(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads, vectors, &
                            x, x_length, y, y_capacity, stop, stop_data) &
            bind(C, name='gaunt_translation_plan_apply') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_long_double_complex, c_funptr
         type(c_ptr), value :: plan
         integer(c_size_t), value :: count
         real(c_long_double), intent(in) :: kd(*), theta(*), phi(*)
         integer(c_int), value :: wave, normalization, method, accuracy, threads
         integer(c_size_t), value :: vectors
         complex(c_long_double_complex), intent(in) :: x(*)
         integer(c_size_t), value :: x_length
         complex(c_long_double_complex), intent(out) :: y(*)
         integer(c_size_t), value :: y_capacity
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_apply

      function c_plan_apply_double(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads, &
                                   vectors, x, x_length, y, y_capacity, stop, stop_data) &
            bind(C, name='gaunt_translation_plan_apply_double') result(status)
         import :: c_int, c_ptr, c_size_t, c_long_double, c_double_complex, c_funptr
         type(c_ptr), value :: plan
         integer(c_size_t), value :: count
         real(c_long_double), intent(in) :: kd(*), theta(*), phi(*)
         integer(c_int), value :: wave, normalization, method, accuracy, threads
         integer(c_size_t), value :: vectors
         complex(c_double_complex), intent(in) :: x(*)
         integer(c_size_t), value :: x_length
         complex(c_double_complex), intent(out) :: y(*)
         integer(c_size_t), value :: y_capacity
         type(c_funptr), value :: stop
         type(c_ptr), value :: stop_data
         integer(c_int) :: status
      end function c_plan_apply_double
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

   ! ---- translation plans ---------------------------------------------------

   !> Makes the plan for rows up to degree N_rows and columns up to degree
   !> N_cols (default: N_rows), 1 <= both <= GAUNT_MAX_TRANSLATION_ORDER. A
   !> plan made before by the same variable is freed first.
   subroutine plan_create(self, N_rows, N_cols, iostat, iomsg)
      class(gaunt_translation_plan_t), intent(inout) :: self
      integer, intent(in) :: N_rows
      integer, intent(in), optional :: N_cols
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      type(c_ptr) :: handle
      integer(c_int) :: status
      call self%free()
      handle = c_null_ptr
      status = c_plan_create(N_rows, option(N_cols, N_rows), handle)
      if (status == GAUNT_SUCCESS) then
         self%handle = handle
         self%row_order = N_rows
         self%column_order = option(N_cols, N_rows)
      end if
      call report(status, iostat, iomsg)
   end subroutine plan_create

   !> Frees the plan; freeing one never made, or freed already, does nothing.
   subroutine plan_free(self)
      class(gaunt_translation_plan_t), intent(inout) :: self
      call c_plan_free(self%handle)
      self%handle = c_null_ptr
      self%row_order = 0
      self%column_order = 0
   end subroutine plan_free

   !> The orders of the rows and of the columns (0 before create).
   integer function plan_row_order(self)
      class(gaunt_translation_plan_t), intent(in) :: self
      plan_row_order = self%row_order
   end function plan_row_order

   integer function plan_column_order(self)
      class(gaunt_translation_plan_t), intent(in) :: self
      plan_column_order = self%column_order
   end function plan_column_order

   subroutine plan_assign(to, from)
      class(gaunt_translation_plan_t), intent(inout) :: to
      class(gaunt_translation_plan_t), intent(in) :: from
      call to%free()
      if (c_associated(from%handle)) call to%create(from%row_order, from%column_order)
   end subroutine plan_assign

   !> A plan going out of scope (or deallocated) is freed.
   subroutine plan_finalize(self)
      type(gaunt_translation_plan_t), intent(inout) :: self
      call c_plan_free(self%handle)
      self%handle = c_null_ptr
   end subroutine plan_finalize

   function int_text(value) result(text)
      integer(c_size_t), intent(in) :: value
      character(len=:), allocatable :: text
      character(len=24) :: buffer
      write (buffer, '(i0)') value
      text = trim(buffer)
   end function int_text

   !> The plan's numbers of rows and columns, once the request (count
   !> displacements of `amount` rows or vectors each, of the sink) is known
   !> to fit the machine's memory; .false. (and the failure handed on)
   !> for a plan never made or a request too large.
   logical function plan_request(self, sink, count, amount, method, accuracy, rows, columns, iostat, iomsg) &
         result(ready)
      class(gaunt_translation_plan_t), intent(in) :: self
      integer(c_int), intent(in) :: sink
      integer(c_size_t), intent(in) :: count, amount
      integer, intent(in), optional :: method, accuracy
      integer(c_size_t), intent(out) :: rows, columns
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_size_t) :: output, working
      integer(c_int) :: status
      ready = .false.
      rows = 0
      columns = 0
      if (.not. c_associated(self%handle)) then
         call fail(GAUNT_INVALID_ARGUMENT, 'the translation plan is not made: call create first', iostat, iomsg)
         return
      end if
      status = c_plan_shape(self%handle, rows, columns)
      if (status == GAUNT_SUCCESS) &
         status = c_plan_bytes(self%handle, sink, count, amount, option(method, GAUNT_METHOD_FAST), &
                               option(accuracy, GAUNT_ACCURACY_FAST), 1_c_int, output, working)
      call report(status, iostat, iomsg)
      ready = status == GAUNT_SUCCESS
   end function plan_request

   !> Rows computed at once when whole matrices are made: an eighth of them,
   !> so that the peak stays near the matrices themselves.
   integer(c_size_t) function row_block(rows)
      integer(c_size_t), intent(in) :: rows
      row_block = max(1_c_size_t, (rows + 7)/8)
   end function row_block

   !> The matrices of the translation (kd, theta, phi): A(i, j) and B(i, j)
   !> for the row i = n(n+1)+m-1 (new origin, n <= N_rows) and the column
   !> j = nu(nu+1)+mu-1 (old origin, nu <= N_cols), both from 0. A and B are
   !> complex(gaunt_ext) or complex(gaunt_dp); in double a value beyond
   !> double's range is refused (GAUNT_ARITHMETIC_FAULT, the element named),
   !> never an inf, NaN or 0. wave: GAUNT_OUTGOING (default) or GAUNT_REGULAR;
   !> normalization: GAUNT_PLAIN (default), GAUNT_XU or GAUNT_ORTHONORMAL;
   !> method: GAUNT_METHOD_FAST (default) or GAUNT_METHOD_DIRECT; accuracy:
   !> GAUNT_ACCURACY_FAST (default) or GAUNT_ACCURACY_CERTIFIED. A request
   !> larger than the machine's memory, or whose arrays cannot be allocated,
   !> gives GAUNT_OUT_OF_MEMORY naming the bytes. error_bound, where given,
   !> receives what the values traded for speed: the largest error bound of
   !> an element relative to the 2-norm of its row of A and B together (the
   !> bounds are safe rather than tight: they overstate the errors by one to
   !> three orders of magnitude at moderate kd, by far more on the fast
   !> method where kd well exceeds the orders; with the certified accuracy
   !> they are half an ulp). Carrying the bounds costs up to about as much
   !> again as the matrices.
   subroutine plan_matrices_ext(self, kd, theta, phi, A, B, wave, normalization, method, accuracy, iostat, iomsg, &
                                error_bound)
      class(gaunt_translation_plan_t), intent(in) :: self
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_ext), allocatable, intent(out) :: A(:, :), B(:, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      real(gaunt_ext), intent(out), optional :: error_bound
      real(c_long_double) :: bound
      complex(gaunt_ext), allocatable :: rowsA(:, :), rowsB(:, :)
      integer(c_size_t) :: rows, columns, first, block, k
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      if (.not. plan_request(self, 0_c_int, 1_c_size_t, 0_c_size_t, method, accuracy, rows, columns, iostat, iomsg)) &
         return
      block = row_block(rows)
      allocate (A(0:rows - 1, 0:columns - 1), B(0:rows - 1, 0:columns - 1), stat=stat, errmsg=errmsg)
      if (stat == 0) allocate (rowsA(0:columns - 1, 0:block - 1), rowsB(0:columns - 1, 0:block - 1), stat=stat, &
                              errmsg=errmsg)
      if (stat /= 0) then
         call allocation_failed('the matrices A and B', 64*real(rows + block)*real(columns), errmsg, iostat, iomsg)
         return
      end if
      status = GAUNT_SUCCESS
      first = 0
      if (present(error_bound)) error_bound = 0
      do while (first < rows .and. status == GAUNT_SUCCESS)
         ! The C library writes rows one after the other: in Fortran's order
         ! those are columns, turned round into A and B.
         k = min(block, rows - first)
         if (present(error_bound)) then
            status = c_plan_rows_bounded(self%handle, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                 option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                                 option(accuracy, GAUNT_ACCURACY_FAST), first, first + k, rowsA, rowsB, k*columns, &
                                 bound, c_null_funptr, c_null_ptr)
            if (status == GAUNT_SUCCESS) error_bound = max(error_bound, real(bound, gaunt_ext))
         else
            status = c_plan_rows(self%handle, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                 option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                                 option(accuracy, GAUNT_ACCURACY_FAST), first, first + k, rowsA, rowsB, k*columns, &
                                 c_null_funptr, c_null_ptr)
         end if
         if (status == GAUNT_SUCCESS) then
            A(first:first + k - 1, :) = transpose(rowsA(:, 0:k - 1))
            B(first:first + k - 1, :) = transpose(rowsB(:, 0:k - 1))
         end if
         first = first + k
      end do
      if (status /= GAUNT_SUCCESS) deallocate (A, B)
      call report(status, iostat, iomsg)
   end subroutine plan_matrices_ext

   subroutine plan_matrices_dp(self, kd, theta, phi, A, B, wave, normalization, method, accuracy, iostat, iomsg, &
                               error_bound)
      class(gaunt_translation_plan_t), intent(in) :: self
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_dp), allocatable, intent(out) :: A(:, :), B(:, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      real(gaunt_ext), intent(out), optional :: error_bound
      real(c_long_double) :: bound
      complex(gaunt_dp), allocatable :: rowsA(:, :), rowsB(:, :)
      integer(c_size_t) :: rows, columns, first, block, k
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      if (.not. plan_request(self, 0_c_int, 1_c_size_t, 0_c_size_t, method, accuracy, rows, columns, iostat, iomsg)) &
         return
      block = row_block(rows)
      allocate (A(0:rows - 1, 0:columns - 1), B(0:rows - 1, 0:columns - 1), stat=stat, errmsg=errmsg)
      if (stat == 0) allocate (rowsA(0:columns - 1, 0:block - 1), rowsB(0:columns - 1, 0:block - 1), stat=stat, &
                              errmsg=errmsg)
      if (stat /= 0) then
         call allocation_failed('the matrices A and B', 32*real(rows + block)*real(columns), errmsg, iostat, iomsg)
         return
      end if
      status = GAUNT_SUCCESS
      first = 0
      if (present(error_bound)) error_bound = 0
      do while (first < rows .and. status == GAUNT_SUCCESS)
         k = min(block, rows - first)
         if (present(error_bound)) then
            status = c_plan_rows_double_bounded(self%handle, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                        option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                                        option(accuracy, GAUNT_ACCURACY_FAST), first, first + k, rowsA, rowsB, &
                                        k*columns, bound, c_null_funptr, c_null_ptr)
            if (status == GAUNT_SUCCESS) error_bound = max(error_bound, real(bound, gaunt_ext))
         else
            status = c_plan_rows_double(self%handle, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                        option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                                        option(accuracy, GAUNT_ACCURACY_FAST), first, first + k, rowsA, rowsB, &
                                        k*columns, c_null_funptr, c_null_ptr)
         end if
         if (status == GAUNT_SUCCESS) then
            A(first:first + k - 1, :) = transpose(rowsA(:, 0:k - 1))
            B(first:first + k - 1, :) = transpose(rowsB(:, 0:k - 1))
         end if
         first = first + k
      end do
      if (status /= GAUNT_SUCCESS) deallocate (A, B)
      call report(status, iostat, iomsg)
   end subroutine plan_matrices_dp

   !> The shape apply takes: x(0:columns-1, 1:2[, vectors]), p in x(:, 1) and
   !> q in x(:, 2); .false. (the failure handed on) otherwise.
   logical function apply_shape_ok(x_shape, columns, count, iostat, iomsg) result(ok)
      integer, intent(in) :: x_shape(:)
      integer(c_size_t), intent(in) :: columns, count
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      character(len=80) :: text
      ok = x_shape(1) == int(columns) .and. x_shape(2) == 2
      if (ok .and. size(x_shape) == 3) ok = mod(x_shape(3), int(count)) == 0 .and. x_shape(3) > 0
      if (ok) return
      write (text, '(*(i0, :, ", "))') x_shape
      call fail(GAUNT_INVALID_ARGUMENT, 'x has shape ('//trim(text)//'): apply takes ('//int_text(columns)// &
                ', 2[, vectors]), the vectors a multiple of the '//int_text(count)//' displacements', iostat, iomsg)
   end function apply_shape_ok

   !> The coefficients about the new origin of the field with coefficients
   !> (p, q) = (x(:, 1), x(:, 2)) about the old one: y(:, 1) = A p + B q and
   !> y(:, 2) = B p + A q, without forming A or B. x(0:N_cols(N_cols+2)-1, 2)
   !> gives y(0:N_rows(N_rows+2)-1, 2), both complex(gaunt_ext) or both
   !> complex(gaunt_dp). With x(:, :, vectors) and arrays kd, theta, phi of
   !> count displacements, displacement i (from 1) applies to the vectors
   !> (i-1)*vectors/count+1 .. i*vectors/count, on threads threads (default
   !> 0: one per core). Other arguments as for matrices.
   subroutine plan_apply_ext(self, x, kd, theta, phi, y, wave, normalization, method, accuracy, iostat, iomsg)
      class(gaunt_translation_plan_t), intent(in) :: self
      complex(gaunt_ext), intent(in) :: x(:, :)
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_ext), allocatable, intent(out) :: y(:, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      complex(gaunt_ext), allocatable :: many(:, :, :)
      if (size(x, 2) /= 2) then
         call fail(GAUNT_INVALID_ARGUMENT, 'x must have two columns, p and q', iostat, iomsg)
         return
      end if
      call plan_apply_many_ext(self, reshape(x, [size(x, 1), 2, 1]), [kd], [theta], [phi], many, wave, &
                               normalization, method, accuracy, 1, iostat, iomsg)
      if (allocated(many)) y = many(:, :, 1)
   end subroutine plan_apply_ext

   subroutine plan_apply_dp(self, x, kd, theta, phi, y, wave, normalization, method, accuracy, iostat, iomsg)
      class(gaunt_translation_plan_t), intent(in) :: self
      complex(gaunt_dp), intent(in) :: x(:, :)
      real(gaunt_ext), intent(in) :: kd, theta, phi
      complex(gaunt_dp), allocatable, intent(out) :: y(:, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      complex(gaunt_dp), allocatable :: many(:, :, :)
      if (size(x, 2) /= 2) then
         call fail(GAUNT_INVALID_ARGUMENT, 'x must have two columns, p and q', iostat, iomsg)
         return
      end if
      call plan_apply_many_dp(self, reshape(x, [size(x, 1), 2, 1]), [kd], [theta], [phi], many, wave, &
                              normalization, method, accuracy, 1, iostat, iomsg)
      if (allocated(many)) y = many(:, :, 1)
   end subroutine plan_apply_dp

   subroutine plan_apply_many_ext(self, x, kd, theta, phi, y, wave, normalization, method, accuracy, threads, &
                                  iostat, iomsg)
      class(gaunt_translation_plan_t), intent(in) :: self
      complex(gaunt_ext), intent(in), contiguous :: x(:, :, :)
      real(gaunt_ext), intent(in) :: kd(:), theta(:), phi(:)
      complex(gaunt_ext), allocatable, intent(out) :: y(:, :, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy, threads
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_size_t) :: rows, columns, count, vectors
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      count = size(kd, kind=c_size_t)
      if (size(theta) /= count .or. size(phi) /= count .or. count == 0) then
         call fail(GAUNT_INVALID_ARGUMENT, 'kd, theta and phi must be equally long, one displacement at least', &
                   iostat, iomsg)
         return
      end if
      vectors = size(x, 3, kind=c_size_t)/max(count, 1_c_size_t)
      if (.not. plan_request(self, 2_c_int, count, vectors, method, accuracy, rows, columns, iostat, iomsg)) return
      if (.not. apply_shape_ok(shape(x), columns, count, iostat, iomsg)) return
      allocate (y(0:rows - 1, 2, size(x, 3)), stat=stat, errmsg=errmsg)
      if (stat /= 0) then
         call allocation_failed('the result y', 64*real(rows)*size(x, 3), errmsg, iostat, iomsg)
         return
      end if
      status = c_plan_apply(self%handle, count, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                            option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                            option(accuracy, GAUNT_ACCURACY_FAST), option(threads, 0), vectors, x, &
                            size(x, kind=c_size_t), y, size(y, kind=c_size_t), c_null_funptr, c_null_ptr)
      if (status /= GAUNT_SUCCESS) deallocate (y)
      call report(status, iostat, iomsg)
   end subroutine plan_apply_many_ext

   subroutine plan_apply_many_dp(self, x, kd, theta, phi, y, wave, normalization, method, accuracy, threads, &
                                 iostat, iomsg)
      class(gaunt_translation_plan_t), intent(in) :: self
      complex(gaunt_dp), intent(in), contiguous :: x(:, :, :)
      real(gaunt_ext), intent(in) :: kd(:), theta(:), phi(:)
      complex(gaunt_dp), allocatable, intent(out) :: y(:, :, :)
      integer, intent(in), optional :: wave, normalization, method, accuracy, threads
      integer, intent(out), optional :: iostat
      character(len=*), intent(inout), optional :: iomsg
      integer(c_size_t) :: rows, columns, count, vectors
      integer(c_int) :: status
      integer :: stat
      character(len=200) :: errmsg
      count = size(kd, kind=c_size_t)
      if (size(theta) /= count .or. size(phi) /= count .or. count == 0) then
         call fail(GAUNT_INVALID_ARGUMENT, 'kd, theta and phi must be equally long, one displacement at least', &
                   iostat, iomsg)
         return
      end if
      vectors = size(x, 3, kind=c_size_t)/max(count, 1_c_size_t)
      if (.not. plan_request(self, 2_c_int, count, vectors, method, accuracy, rows, columns, iostat, iomsg)) return
      if (.not. apply_shape_ok(shape(x), columns, count, iostat, iomsg)) return
      allocate (y(0:rows - 1, 2, size(x, 3)), stat=stat, errmsg=errmsg)
      if (stat /= 0) then
         call allocation_failed('the result y', 32*real(rows)*size(x, 3), errmsg, iostat, iomsg)
         return
      end if
      status = c_plan_apply_double(self%handle, count, kd, theta, phi, option(wave, GAUNT_OUTGOING), &
                                   option(normalization, GAUNT_PLAIN), option(method, GAUNT_METHOD_FAST), &
                                   option(accuracy, GAUNT_ACCURACY_FAST), option(threads, 0), vectors, x, &
                                   size(x, kind=c_size_t), y, size(y, kind=c_size_t), c_null_funptr, c_null_ptr)
      if (status /= GAUNT_SUCCESS) deallocate (y)
      call report(status, iostat, iomsg)
   end subroutine plan_apply_many_dp

end module gaunt_tables
