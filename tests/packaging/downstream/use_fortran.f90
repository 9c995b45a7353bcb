! A downstream Fortran program on the installed module source and C
! library: one coefficient by the recursion, and the same coefficient read
! through the installed tables (a record inside its group holds the
! recursion's value bit for bit).
!
!   use_fortran <folder holding the table set of N = 7>
program use_fortran
   use gaunt_tables
   implicit none
   type(gaunt_table_set) :: tables
   real(gaunt_ext) :: computed, stored
   character(len=4096) :: folder
   character(len=512) :: msg
   integer :: ios
   call get_command_argument(1, folder)
   call gaunt_coefficient(1, 5, -2, 7, 8, computed, exact=.false.)
   call tables%open(folder, 7, iostat=ios, iomsg=msg)
   if (ios == 0) call tables%lookup(1, 5, -2, 7, 8, stored, iostat=ios, iomsg=msg)
   if (ios /= 0) then
      print '(a)', 'use_fortran: '//trim(msg)
      error stop 1
   end if
   call tables%close()
   print '(a,es28.19e3,a,es28.19e3)', 'gaunt_tables '//gaunt_version()//': computed ', computed, ', table ', stored
   if (computed /= stored) error stop 1
end program use_fortran
