! The Fortran side of the reading benchmarks, through the module, timed in
! the process:
!
!   bindings_fortran_reference load FOLDER N REPEATS    every table of the set
!       of N made ready for look-ups (both files of each n read and checked
!       by the table reader beneath), and a(n, n, N, N, n + N) looked up in
!       each: the work of the C++ reader;
!   bindings_fortran_reference values FOLDER N REPEATS  the records of every
!       coefficient file into real(gaunt_ext) arrays by tables%load.
!
! Prints "median <seconds> checksum <integer>": the median of one repeat
! (files closed and memory released included) and the word sum of the
! values read by one more, untimed, repeat, as bindings_cxx_reference
! prints them.
program fortran_read
   use gaunt_tables
   use, intrinsic :: iso_fortran_env, only: int32, int64
   implicit none
   !> The records of one file; all files of the set are held at once, as a
   !> scattering code holds its tables.
   type :: file_records
      real(gaunt_ext), allocatable :: values(:)
   end type file_records
   type(file_records), allocatable :: files(:)
   real(kind=8), allocatable :: seconds(:)
   character(len=4096) :: folder
   character(len=16) :: mode, text
   integer :: N, repeats, r
   integer(int64) :: start, finish, rate, checksum

   call get_command_argument(1, mode)
   call get_command_argument(2, folder)
   call get_command_argument(3, text)
   read (text, *) N
   call get_command_argument(4, text)
   read (text, *) repeats
   if (mode /= 'load' .and. mode /= 'values') error stop 'usage: bindings_fortran_reference load|values FOLDER N REPEATS'
   allocate (seconds(repeats))
   do r = 1, repeats
      call system_clock(start, rate)
      if (mode == 'load') then
         checksum = load_set()
      else
         call read_values(files)
         deallocate (files)
      end if
      call system_clock(finish)
      seconds(r) = real(finish - start, 8)/real(rate, 8)
   end do
   if (mode == 'load') then
      checksum = load_set()
   else
      call read_values(files)
      checksum = files_word_sum(files)
   end if
   call sort(seconds)
   print '(a,f0.6,a,i0)', 'median ', seconds(repeats/2 + 1), ' checksum ', checksum

contains

   !> The last coefficient of each table, looked up through its position
   !> file; the set is closed (its memory released) before returning.
   integer(int64) function load_set() result(sum)
      type(gaunt_table_set) :: tables
      real(gaunt_ext) :: value
      integer :: n_split
      call tables%open(folder, N)
      sum = 0
      do n_split = 1, N
         call tables%lookup(n_split, n_split, N, N, n_split + N, value)
         sum = sum + word_sum(value)
      end do
      call tables%close()
   end function load_set

   subroutine read_values(files)
      type(file_records), allocatable, intent(out) :: files(:)
      type(gaunt_table_set) :: tables
      integer :: n_split
      call tables%open(folder, N)
      allocate (files(N))
      do n_split = 1, N
         call tables%load(n_split, files(n_split)%values)
      end do
      call tables%close()
   end subroutine read_values

   integer(int64) function files_word_sum(files) result(sum)
      type(file_records), intent(in) :: files(:)
      integer :: i, k
      sum = 0
      do i = 1, size(files)
         do k = lbound(files(i)%values, 1), ubound(files(i)%values, 1)
            sum = sum + word_sum(files(i)%values(k))
         end do
      end do
   end function files_word_sum

   !> The ten bytes of the value as the unsigned integers of bytes 0-3, 4-7
   !> and 8-9, added (bindings_cxx_reference's WordSum).
   integer(int64) function word_sum(value)
      real(gaunt_ext), intent(in) :: value
      integer(int32) :: words(4)
      integer(int64), parameter :: low32 = int(z'FFFFFFFF', int64), low16 = int(z'FFFF', int64)
      words = transfer(value, words)
      word_sum = iand(int(words(1), int64), low32) + iand(int(words(2), int64), low32) + &
                 iand(int(words(3), int64), low16)
   end function word_sum

   subroutine sort(x)
      real(kind=8), intent(inout) :: x(:)
      integer :: i, j
      real(kind=8) :: t
      do i = 2, size(x)
         t = x(i)
         j = i - 1
         do while (j >= 1)
            if (x(j) <= t) exit
            x(j + 1) = x(j)
            j = j - 1
         end do
         x(j + 1) = t
      end do
   end subroutine sort

end program fortran_read
