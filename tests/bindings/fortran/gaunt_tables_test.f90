! The Fortran module gaunt_tables as a scattering code uses it: known
! coefficients of both arithmetics in both kinds (an exact zero and the
! largest order among them), families and tables, the table set of N = 20
! written and read back through its position files with every look-up
! compared with the C++ reader, a whole file compared with its bytes as
! Fortran reads them itself, both spellings of the arithmetic,
! translation coefficients and b, bhat (the
! worked values, bit for bit the library's), and the status and message of
! each misuse.
!
!   fortran_gaunt_tables_test FOLDER     (an empty folder the test writes into)
program gaunt_tables_test
   use gaunt_tables
   use, intrinsic :: iso_c_binding, only: c_char, c_int, c_int32_t, c_long_double, c_null_char
   use, intrinsic :: iso_fortran_env, only: error_unit, int8
   implicit none

   interface
      function probe_open(folder, N) bind(C, name='probe_open') result(status)
         import :: c_char, c_int
         character(kind=c_char), intent(in) :: folder(*)
         integer(c_int), value :: N
         integer(c_int) :: status
      end function probe_open

      function probe_lookup(m, n, mu, nu, p) bind(C, name='probe_lookup') result(value)
         import :: c_int, c_long_double
         integer(c_int), value :: m, n, mu, nu, p
         real(c_long_double) :: value
      end function probe_lookup

      subroutine probe_translation(m, n, mu, nu, kd, theta, phi, regular, xu, a, b) bind(C, name='probe_translation')
         import :: c_int, c_long_double
         integer(c_int), value :: m, n, mu, nu, regular, xu
         real(c_long_double), value :: kd, theta, phi
         real(c_long_double), intent(out) :: a(2), b(2)
      end subroutine probe_translation

      subroutine probe_translation_matrix(order, kd, theta, phi, regular, xu, row, column, a, b) &
            bind(C, name='probe_translation_matrix')
         import :: c_int, c_long_double
         integer(c_int), value :: order, regular, xu, row, column
         real(c_long_double), value :: kd, theta, phi
         real(c_long_double), intent(out) :: a(2), b(2)
      end subroutine probe_translation_matrix
   end interface

   !> a(m,n,mu,nu,p) = numerator / denominator exactly.
   type :: known_value
      integer :: m, n, mu, nu, p, numerator, denominator
   end type known_value

   integer, parameter :: NSET = 20
   integer :: failures = 0
   character(len=:), allocatable :: folder

   call get_folder(folder)
   call test_known_coefficients()
   call test_family_and_table()
   call test_arithmetic()
   call test_set_against_the_cxx_reader()
   call test_whole_file_against_its_bytes()
   call test_copies_outlive_the_original()
   call test_sets_out_of_scope_are_released()
   call test_errors()
   call test_translation()
   deallocate (folder)   ! a program's variables live to its end: the leak checker would count it
   if (failures > 0) then
      write (error_unit, '(i0,a)') failures, ' failure(s)'
      error stop 1
   end if
   print '(a)', 'gaunt_tables from Fortran: every case as expected'

contains

   subroutine check(condition, what)
      logical, intent(in) :: condition
      character(len=*), intent(in) :: what
      if (.not. condition) then
         failures = failures + 1
         write (error_unit, '(a)') 'FAIL: '//what
      end if
   end subroutine check

   subroutine get_folder(path)
      character(len=:), allocatable, intent(out) :: path
      integer :: length
      call get_command_argument(1, length=length)
      if (length == 0) error stop 'usage: fortran_gaunt_tables_test FOLDER'
      allocate (character(len=length) :: path)
      call get_command_argument(1, path)
   end subroutine get_folder

   function indices_text(m, n, mu, nu, p) result(text)
      integer, intent(in) :: m, n, mu, nu, p
      character(len=64) :: text
      write (text, '(a,4(i0,","),i0,a)') 'a(', m, n, mu, nu, p, ')'
   end function indices_text

   subroutine test_known_coefficients()
      type(known_value), parameter :: known(*) = [ &
         known_value(0, 1, 0, 1, 0, 1, 3), known_value(0, 1, 0, 1, 2, 2, 3), &
         known_value(1, 1, -1, 1, 0, -1, 3), known_value(-1, 4, -3, 7, 5, 1, 17), &
         known_value(-3, 7, 2, 5, 4, 86, 2431), known_value(-4, 6, -3, 5, 7, 105, 323), &
         known_value(1, 5, -2, 7, 7, 0, 1), &   ! n + nu - p odd
         known_value(2, 3, 2, 3, 2, 0, 1)]      ! p below |m + mu|
      type(known_value) :: c
      real(gaunt_ext) :: exact, recursion
      real(gaunt_dp) :: double
      integer :: i, ios
      character(len=512) :: msg
      do i = 1, size(known)
         c = known(i)
         call gaunt_coefficient(c%m, c%n, c%mu, c%nu, c%p, exact, iostat=ios, iomsg=msg)
         call check(ios == GAUNT_SUCCESS, 'status of '//indices_text(c%m, c%n, c%mu, c%nu, c%p))
         ! A quotient of two small integers is itself correctly rounded.
         call check(exact == real(c%numerator, gaunt_ext)/real(c%denominator, gaunt_ext), &
                    'correctly rounded '//indices_text(c%m, c%n, c%mu, c%nu, c%p))
         call gaunt_coefficient(c%m, c%n, c%mu, c%nu, c%p, double)
         call check(double == real(exact, gaunt_dp), 'double '//indices_text(c%m, c%n, c%mu, c%nu, c%p))
         call gaunt_coefficient(c%m, c%n, c%mu, c%nu, c%p, recursion, exact=.false.)
         call check(abs(recursion - exact) <= 1e-12_gaunt_ext*abs(exact), &
                    'recursion '//indices_text(c%m, c%n, c%mu, c%nu, c%p))
      end do
      ! P_n^-n P_n^-n = C(2n, n) P_2n^-2n: C(2000, 1000) is about 2.05e600,
      ! an extended value that no double can hold.
      call gaunt_coefficient(-1000, 1000, -1000, 1000, 2000, exact)
      call check(abs(log10(exact) - 600.3113621048_gaunt_ext) < 1e-9_gaunt_ext, 'a(-1000,1000,-1000,1000,2000)')
      call check(exact > huge(1.0_gaunt_dp), 'a(-1000,1000,-1000,1000,2000) beyond a double')
   end subroutine test_known_coefficients

   subroutine test_family_and_table()
      real(gaunt_ext), allocatable :: family(:), values(:), exact(:)
      integer(c_int32_t), allocatable :: indices(:, :)
      real(gaunt_ext) :: single
      integer :: q, k
      call gaunt_family(-3, 7, 2, 5, family)
      call check(lbound(family, 1) == 0 .and. size(family) == 6, 'family of (-3,7,2,5): q = 0..5')
      do q = 0, ubound(family, 1)
         call gaunt_coefficient(-3, 7, 2, 5, 12 - 2*q, single)
         call check(family(q) == single, 'family of (-3,7,2,5) element q holds degree 12 - 2q')
      end do

      call gaunt_table(7, 4, values)
      call gaunt_table(7, 4, exact, exact=.true.)
      call gaunt_table_indices(7, 4, indices)
      call check(size(values) == size(exact) .and. size(indices, 2) == size(values), 'table (7, 4) sizes')
      call check(all(indices(:, 0) == [-4, 1, -1, 5]), 'first record of table (7, 4) is a(-4,4,-1,1,5)')
      do k = 0, ubound(exact, 1)
         call gaunt_coefficient(indices(1, k), 4, indices(3, k), indices(2, k), indices(4, k), single)
         if (exact(k) /= single) call check(.false., 'record of table (7, 4) holds its coefficient')
      end do
      call check(maxval(abs(values - exact), mask=exact /= 0) <= 1e-10_gaunt_ext*maxval(abs(exact)), &
                 'recursion table (7, 4) within its accuracy')
   end subroutine test_family_and_table

   ! arithmetic= and the older exact= choose the same arithmetic, each
   ! procedure has its default, and an unknown name or exact contradicting
   ! the name is refused before anything is computed or written.
   subroutine test_arithmetic()
      type(gaunt_table_set) :: tables
      real(gaunt_ext) :: default, named, older
      real(gaunt_dp) :: double
      real(gaunt_ext), allocatable :: values(:), reference(:)
      character(len=20) :: padded
      character(len=512) :: msg
      integer :: ios, n
      logical :: written

      call gaunt_coefficient(1, 5, -2, 7, 8, default)
      call gaunt_coefficient(1, 5, -2, 7, 8, named, arithmetic='correctly-rounded')
      call check(all(bits(named) == bits(default)), 'coefficient: correctly rounded by default')
      call gaunt_coefficient(1, 5, -2, 7, 8, named, arithmetic='recursion')
      call gaunt_coefficient(1, 5, -2, 7, 8, older, exact=.false.)
      call check(all(bits(named) == bits(older)) .and. any(bits(named) /= bits(default)), &
                 'coefficient: the recursion in both spellings')
      padded = 'recursion'
      call gaunt_coefficient(1, 5, -2, 7, 8, double, exact=.false., arithmetic=padded)
      call check(all(bits(real(double, gaunt_ext)) == bits(real(real(older, gaunt_dp), gaunt_ext))), &
                 'coefficient: a name padded with blanks, exact agreeing')

      call gaunt_family(-3, 7, 2, 5, values, arithmetic='recursion')
      call gaunt_family(-3, 7, 2, 5, reference, exact=.false.)
      call check(all_same(values, reference), 'family: the recursion in both spellings')
      call gaunt_table(7, 4, values)
      call gaunt_table(7, 4, reference, arithmetic='recursion')
      call check(all_same(values, reference), 'table: the recursion by default')
      call gaunt_table(7, 4, values, arithmetic='correctly-rounded')
      call gaunt_table(7, 4, reference, exact=.true.)
      call check(all_same(values, reference), 'table: correctly rounded in both spellings')

      call gaunt_write_tables(2, folder//'/correctly-rounded', arithmetic='correctly-rounded', iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'write a correctly rounded set: '//trim(msg))
      call tables%open(folder//'/correctly-rounded', 2)
      do n = 1, 2
         call tables%load(n, values)
         call gaunt_table(2, n, reference, arithmetic='correctly-rounded')
         call check(all_same(values, reference), 'a correctly rounded set holds the correctly rounded tables')
      end do
      call tables%close()

      call gaunt_coefficient(1, 5, -2, 7, 8, named, arithmetic='exact', iostat=ios, iomsg=msg)
      call expect('unknown arithmetic', ios, msg, GAUNT_INVALID_ARGUMENT, &
                  "arithmetic = 'exact' names no arithmetic: correctly-rounded or recursion")
      call gaunt_family(-3, 7, 2, 5, values, arithmetic='Recursion', iostat=ios, iomsg=msg)
      call expect('arithmetic in capitals', ios, msg, GAUNT_INVALID_ARGUMENT, "arithmetic = 'Recursion'")
      call gaunt_table(3, 1, values, exact=.true., arithmetic='recursion', iostat=ios, iomsg=msg)
      call expect('exact contradicting arithmetic', ios, msg, GAUNT_INVALID_ARGUMENT, &
                  "exact = .true. contradicts arithmetic = 'recursion'")
      call gaunt_write_tables(2, folder//'/refused', exact=.false., arithmetic='correctly-rounded', &
                              iostat=ios, iomsg=msg)
      call expect('exact contradicting arithmetic, writing', ios, msg, GAUNT_INVALID_ARGUMENT, &
                  "exact = .false. contradicts arithmetic = 'correctly-rounded'")
      inquire (file=folder//'/refused/Vorlane_2_1.dat', exist=written)
      call check(.not. written, 'a refused arithmetic writes nothing')
   end subroutine test_arithmetic

   ! Every coefficient of the set, p = 0 .. n + nu (zeros included), through
   ! the module and through the C++ reader: equal values, equal signs.
   subroutine test_set_against_the_cxx_reader()
      type(gaunt_table_set) :: tables
      real(gaunt_ext) :: value, reference
      real(gaunt_dp) :: double
      integer :: n, m, nu, mu, p, ios, compared, differing
      character(len=512) :: msg
      call gaunt_write_tables(NSET, folder, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'write the set of N = 20: '//trim(msg))
      call tables%open(folder, NSET, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS .and. tables%N() == NSET, 'open the set of N = 20: '//trim(msg))
      call check(probe_open(folder//c_null_char, NSET) == 0, 'the C++ reader reads the set of N = 20')
      if (failures > 0) return
      compared = 0
      differing = 0
      do n = 1, NSET
         do m = -n, n
            do nu = 1, NSET
               do mu = -nu, nu
                  do p = 0, n + nu
                     call tables%lookup(m, n, mu, nu, p, value, iostat=ios)
                     reference = probe_lookup(m, n, mu, nu, p)
                     compared = compared + 1
                     if (ios /= 0 .or. value /= reference .or. sign(1.0_gaunt_ext, value) /= sign(1.0_gaunt_ext, reference)) then
                        differing = differing + 1
                        if (differing <= 5) call check(.false., 'look-up '//indices_text(m, n, mu, nu, p))
                     end if
                     if (mod(compared, 101) == 0) then
                        call tables%lookup(m, n, mu, nu, p, double)
                        if (double /= real(reference, gaunt_dp)) call check(.false., 'double look-up')
                        if (tables%a(m, n, mu, nu, p) /= reference) call check(.false., 'look-up as a function')
                     end if
                  end do
               end do
            end do
         end do
      end do
      call check(differing == 0, 'every look-up equals the C++ reader''s')
      print '(a,i0,a)', 'compared ', compared, ' look-ups with the C++ reader'
      call tables%close()
      call check(.not. tables%is_open(), 'a closed set says so')
   end subroutine test_set_against_the_cxx_reader

   ! A coefficient file read by Fortran itself: 10-byte records, each moved
   ! into the 16 bytes of a real(kind=10) before transfer makes it a value.
   subroutine test_whole_file_against_its_bytes()
      type(gaunt_table_set) :: tables
      real(gaunt_ext), allocatable :: values(:)
      real(gaunt_ext) :: native
      integer(int8), allocatable :: bytes(:)
      integer(int8) :: slot(16)
      integer(c_int32_t), allocatable :: indices(:, :)
      integer :: unit, bytes_count, k, mismatches
      call tables%open(folder, NSET)
      call tables%load(NSET, values)
      call gaunt_table_indices(NSET, NSET, indices)
      open (newunit=unit, file=folder//'/Vorlane_20_20.dat', access='stream', form='unformatted', &
            status='old', action='read')
      inquire (unit=unit, size=bytes_count)
      allocate (bytes(bytes_count))
      read (unit) bytes
      close (unit)
      call check(lbound(values, 1) == 0 .and. size(values) == 197310, 'Vorlane_20_20.dat holds 197310 records')
      call check(bytes_count == 10*size(values), 'ten bytes a record')
      mismatches = 0
      slot = 0
      do k = 0, min(ubound(values, 1), bytes_count/10 - 1)
         slot(1:10) = bytes(10*k + 1:10*k + 10)
         native = transfer(slot, native)
         if (native /= values(k)) mismatches = mismatches + 1
         ! Through the position file, by the indices of the record.
         if (tables%a(indices(1, k), NSET, indices(3, k), indices(2, k), indices(4, k)) /= values(k)) &
            mismatches = mismatches + 1
      end do
      call check(mismatches == 0, 'loaded records equal the file''s bytes and the look-ups')
      call tables%close()
   end subroutine test_whole_file_against_its_bytes

   ! An assigned set is a set of its own: closing the original leaves the
   ! copy reading the same files until its own close, and a copy of a closed
   ! set is closed.
   subroutine test_copies_outlive_the_original()
      type(gaunt_table_set) :: original, copy, third
      real(gaunt_ext) :: before, value
      integer :: ios
      character(len=512) :: msg
      call original%open(folder, NSET)
      call original%lookup(1, 5, -2, 7, 8, before)
      copy = original
      third = copy
      call original%close()
      call check(.not. original%is_open(), 'the closed original says so')
      call check(copy%is_open() .and. copy%N() == NSET, 'the copy stays open after the original''s close')
      msg = ''
      call copy%lookup(1, 5, -2, 7, 8, value, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS .and. value == before, 'the copy reads after the original''s close: '//trim(msg))
      call copy%lookup(2, 9, 1, 4, 7, value, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS .and. value == probe_lookup(2, 9, 1, 4, 7), &
                 'the copy reads a file first used after the original''s close: '//trim(msg))
      call copy%close()
      call third%lookup(1, 5, -2, 7, 8, value, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS .and. value == before, 'a copy of a copy reads after both are closed')
      third = original
      call check(.not. third%is_open() .and. third%N() == 0, 'a copy of a closed set is closed')
      call third%close()
   end subroutine test_copies_outlive_the_original

   !> The resident memory of this process in kB, from /proc/self/status.
   integer function resident_kb()
      integer :: unit, ios
      character(len=256) :: line
      resident_kb = -1
      open (newunit=unit, file='/proc/self/status', action='read', iostat=ios)
      if (ios /= 0) return
      do
         read (unit, '(a)', iostat=ios) line
         if (ios /= 0) exit
         if (line(1:6) == 'VmRSS:') read (line(7:), *) resident_kb
      end do
      close (unit)
   end function resident_kb

   !> A set opened here, its files of n = 20 read (3.5 MB), and never closed.
   subroutine open_and_forget()
      type(gaunt_table_set) :: tables
      real(gaunt_ext) :: value
      call tables%open(folder, NSET)
      call tables%lookup(0, NSET, 0, NSET, 2*NSET, value)
   end subroutine open_and_forget

   ! A set that goes out of scope without close() gives its memory back:
   ! forty of them would otherwise hold 140 MB.
   subroutine test_sets_out_of_scope_are_released()
      integer :: i, first, last
      call open_and_forget()
      first = resident_kb()
      do i = 1, 40
         call open_and_forget()
      end do
      last = resident_kb()
      call check(first > 0 .and. last - first < 40000, 'sets out of scope are released')
      if (last - first >= 40000) write (error_unit, '(a,i0,a)') 'resident memory grew by ', last - first, ' kB'
   end subroutine test_sets_out_of_scope_are_released

   subroutine expect(what, ios, msg, status, fragment)
      character(len=*), intent(in) :: what, msg, fragment
      integer, intent(in) :: ios, status
      call check(ios == status, what//': status')
      call check(index(msg, fragment) > 0, what//': message "'//trim(msg)//'" names "'//fragment//'"')
   end subroutine expect

   subroutine test_errors()
      type(gaunt_table_set) :: tables, other
      real(gaunt_ext) :: value
      real(gaunt_ext), allocatable :: values(:)
      integer :: ios, unit
      character(len=512) :: msg

      call gaunt_coefficient(2, 1, 0, 1, 0, value, iostat=ios, iomsg=msg)
      call expect('m above n', ios, msg, GAUNT_INVALID_ARGUMENT, 'order m = 2 exceeds the degree n = 1')
      call gaunt_coefficient(0, 900, 0, 900, 0, value, exact=.false., iostat=ios, iomsg=msg)
      call expect('recursion overflow', ios, msg, GAUNT_ARITHMETIC_FAULT, 'a(0,900,0,900,0) by the recursion')
      call gaunt_table(21, 1, values, iostat=ios, iomsg=msg)
      call expect('recursion table N = 21', ios, msg, GAUNT_DEGREE_TOO_LARGE, 'up to N = 20')
      call gaunt_write_tables(NSET, folder, iostat=ios, iomsg=msg)
      call expect('set written twice', ios, msg, GAUNT_IO_ERROR, 'exist already; nothing was written')

      call tables%open(folder//'/nowhere', NSET, iostat=ios, iomsg=msg)
      call expect('missing folder', ios, msg, GAUNT_IO_ERROR, 'does not exist')
      call tables%open(folder, 19, iostat=ios, iomsg=msg)
      call expect('wrong N', ios, msg, GAUNT_IO_ERROR, 'holds no file of the table set of N = 19')
      call check(.not. tables%is_open(), 'a set that failed to open is not open')
      call tables%open(folder, 0, iostat=ios, iomsg=msg)
      call expect('N = 0', ios, msg, GAUNT_INVALID_ARGUMENT, 'table sets have 1 <= N <= 214')

      call tables%open(folder, NSET)
      msg = 'untouched'
      call tables%lookup(1, 5, -2, 7, 8, value, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS .and. msg == 'untouched', 'iomsg is left alone on success')
      call tables%lookup(0, 5, 0, 21, 0, value, iostat=ios, iomsg=msg)
      call expect('nu outside the set', ios, msg, GAUNT_INDEX_OUT_OF_RANGE, 'nu must lie in 1..20')
      call tables%lookup(0, 21, 0, 1, 0, value, iostat=ios, iomsg=msg)
      call expect('n outside the set', ios, msg, GAUNT_INDEX_OUT_OF_RANGE, 'n must lie in 1..20')
      call tables%load(0, values, iostat=ios, iomsg=msg)
      call expect('file of n = 0', ios, msg, GAUNT_INDEX_OUT_OF_RANGE, 'n = 0 lies outside')
      call tables%close()
      call tables%lookup(1, 5, -2, 7, 8, value, iostat=ios, iomsg=msg)
      call expect('closed set', ios, msg, GAUNT_INVALID_ARGUMENT, 'set is a null pointer')

      ! A set with one file missing is refused, naming the file.
      open (newunit=unit, file=folder//'/Tessaly_20_7.dat', status='old')
      close (unit, status='delete')
      call other%open(folder, NSET, iostat=ios, iomsg=msg)
      call expect('missing file', ios, msg, GAUNT_IO_ERROR, 'Tessaly_20_7.dat: no such file')
   end subroutine test_errors

   !> The ten bytes that carry an extended value.
   function bits(x) result(bytes)
      real(gaunt_ext), intent(in) :: x
      integer(int8) :: bytes(10)
      integer(int8) :: slot(storage_size(x)/8)
      slot = transfer(x, slot)
      bytes = slot(1:10)
   end function bits

   !> Two arrays of the very same extended values, bit for bit.
   logical function all_same(a, b)
      real(gaunt_ext), intent(in) :: a(:), b(:)
      integer :: k
      all_same = size(a) == size(b)
      do k = 1, min(size(a), size(b))
         all_same = all_same .and. all(bits(a(k)) == bits(b(k)))
      end do
   end function all_same

   !> Both parts the very same extended values, bit for bit.
   logical function same(z, parts)
      complex(gaunt_ext), intent(in) :: z
      real(gaunt_ext), intent(in) :: parts(2)
      same = all(bits(z%re) == bits(parts(1))) .and. all(bits(z%im) == bits(parts(2)))
   end function same

   subroutine test_translation()
      real(gaunt_ext), parameter :: kd = 1.75_gaunt_ext, theta = 0.875_gaunt_ext, phi = 0.5_gaunt_ext
      complex(gaunt_ext) :: A, B
      complex(gaunt_ext), allocatable :: AA(:, :), BB(:, :)
      real(gaunt_ext) :: value, ra(2), rb(2)
      integer :: ios, wave, xu, row, column
      character(len=512) :: msg

      ! The worked values to 20 digits: each part within a few units of the last place.
      call gaunt_translation(0, 1, 1, 2, kd, theta, phi, A, B)
      call check(abs(A - cmplx(2.9007716041346722395_gaunt_ext, -3.3502207321102546263_gaunt_ext, gaunt_ext)) &
                 < 2e-18_gaunt_ext, 'A(0,1,1,2) outgoing')
      call check(abs(B - cmplx(-1.7036924875615474666_gaunt_ext, -1.3422847784151390154_gaunt_ext, gaunt_ext)) &
                 < 2e-18_gaunt_ext, 'B(0,1,1,2) outgoing')
      call gaunt_translation(-1, 2, 1, 1, kd, theta, phi, A, B, wave=GAUNT_REGULAR)
      call check(abs(A - cmplx(0.043804485190839184796_gaunt_ext, 0.0682214436107442155_gaunt_ext, gaunt_ext)) &
                 < 2e-19_gaunt_ext, 'A(-1,2,1,1) regular')
      call gaunt_translation(-1, 2, 1, 1, kd, theta, phi, A, B, normalization=GAUNT_XU)
      call check(abs(B - cmplx(-0.066349112621731141553_gaunt_ext, 0.028325847335458767695_gaunt_ext, gaunt_ext)) &
                 < 2e-19_gaunt_ext, 'B(-1,2,1,1) published form')

      ! Pairs and matrices are the library's, bit for bit, both waves and forms.
      do wave = GAUNT_OUTGOING, GAUNT_REGULAR
         do xu = GAUNT_PLAIN, GAUNT_XU
            call gaunt_translation(3, 60, -2, 41, 150.0_gaunt_ext, 3.0_gaunt_ext, 1.0_gaunt_ext, A, B, &
                                   wave=wave, normalization=xu)
            call probe_translation(3, 60, -2, 41, 150.0_gaunt_ext, 3.0_gaunt_ext, 1.0_gaunt_ext, wave, xu, ra, rb)
            call check(same(A, ra) .and. same(B, rb), 'pair (3,60,-2,41) is the library''s')
            call gaunt_translation_matrices(3, 5.0_gaunt_ext, 1.5_gaunt_ext, -0.25_gaunt_ext, AA, BB, &
                                            wave=wave, normalization=xu)
            call check(all(shape(AA) == [15, 15]) .and. lbound(AA, 1) == 0, 'matrices of order 3 are 15 x 15 from 0')
            ! Row (n, m) = (2, -1), column (nu, mu) = (3, 2), and its mirror.
            do row = gaunt_translation_index(2, -1), gaunt_translation_index(3, 2), &
                     gaunt_translation_index(3, 2) - gaunt_translation_index(2, -1)
               column = gaunt_translation_index(3, 2) + gaunt_translation_index(2, -1) - row
               call probe_translation_matrix(3, 5.0_gaunt_ext, 1.5_gaunt_ext, -0.25_gaunt_ext, wave, xu, row, column, &
                                             ra, rb)
               call check(same(AA(row, column), ra) .and. same(BB(row, column), rb), &
                          'matrix element is the library''s, rows first')
            end do
         end do
      end do
      call check(gaunt_translation_index(2, -1) == 4, 'index of (n, m) = (2, -1) is n(n+1)+m-1 = 4')

      call gaunt_coefficient_b(-1, 1, 1, 1, 0, value)
      call check(all(bits(value) == bits(sqrt(0.5_gaunt_ext))), 'b(-1,1,1,1,0) = 1/sqrt(2) correctly rounded')
      call gaunt_coefficient_b_hat(0, 1, 1, 2, 1, value)
      call check(all(bits(value) == bits(2.0_gaunt_ext)), 'bhat(0,1,1,2,1) = 2')

      call gaunt_translation(0, 1, 1, 2, 0.0_gaunt_ext, theta, phi, A, B, iostat=ios, iomsg=msg)
      call expect('kd = 0', ios, msg, GAUNT_INVALID_ARGUMENT, 'kd = 0')
      call gaunt_translation(0, 215, 1, 2, kd, theta, phi, A, B, iostat=ios, iomsg=msg)
      call expect('n = 215', ios, msg, GAUNT_DEGREE_TOO_LARGE, 'degree n = 215 is above the largest order 214')
      call gaunt_translation(0, 1, 1, 2, kd, theta, phi, A, B, wave=7, iostat=ios, iomsg=msg)
      call expect('wave = 7', ios, msg, GAUNT_INVALID_ARGUMENT, 'wave = 7 is neither')
      call gaunt_translation_matrices(0, kd, theta, phi, AA, BB, iostat=ios, iomsg=msg)
      call expect('N = 0', ios, msg, GAUNT_INVALID_ARGUMENT, 'N = 0 is out of range')
      call check(.not. allocated(AA), 'no matrices after a refusal')
      call gaunt_coefficient_b(0, 1, 2, 1, 0, value, iostat=ios, iomsg=msg)
      call expect('b with mu above nu', ios, msg, GAUNT_INVALID_ARGUMENT, 'mu = 2')
   end subroutine test_translation

end program gaunt_tables_test
