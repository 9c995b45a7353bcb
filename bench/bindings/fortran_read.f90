! The Fortran side of the reading benchmark: every table of the set of N
! loaded into real(kind=10) arrays through the module, timed in the process.
!
!   bindings_fortran_reference FOLDER N REPEATS
!
! Prints "median <seconds>" of one repeat, and a checksum.
program fortran_read
   use gaunt_tables
   use, intrinsic :: iso_fortran_env, only: int64
   implicit none
   !> The records of one file; all files of the set are held at once, as the
   !> C++ side holds its readers and a scattering code its tables.
   type :: file_records
      real(gaunt_ext), allocatable :: values(:)
   end type file_records
   type(gaunt_table_set) :: tables
   type(file_records), allocatable :: files(:)
   real(gaunt_ext) :: checksum
   real(kind=8), allocatable :: seconds(:)
   character(len=4096) :: folder
   character(len=16) :: text
   integer :: N, n_split, repeats, r
   integer(int64) :: start, finish, rate

   call get_command_argument(1, folder)
   call get_command_argument(2, text)
   read (text, *) N
   call get_command_argument(3, text)
   read (text, *) repeats
   allocate (seconds(repeats))
   checksum = 0
   do r = 1, repeats
      call system_clock(start, rate)
      call tables%open(folder, N)
      allocate (files(N))
      do n_split = 1, N
         call tables%load(n_split, files(n_split)%values)
         checksum = checksum + files(n_split)%values(ubound(files(n_split)%values, 1))
      end do
      call tables%close()
      deallocate (files)
      call system_clock(finish)
      seconds(r) = real(finish - start, 8)/real(rate, 8)
   end do
   call sort(seconds)
   print '(a,f0.6,a,es14.6)', 'median ', seconds(repeats/2 + 1), ' checksum ', checksum

contains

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
