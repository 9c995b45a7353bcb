! One Gaunt coefficient, then the same coefficient looked up in a table set
! of N = 5 in the folder given as argument (written first when it is not there).
!
!   gfortran -c /usr/include/gaunt_tables/gaunt_tables.f90
!   gfortran coefficient_and_lookup.f90 gaunt_tables.o -lgaunt_tables -o coefficient_and_lookup
!   ./coefficient_and_lookup tables-5
program coefficient_and_lookup
   use gaunt_tables
   implicit none
   type(gaunt_table_set) :: tables
   real(gaunt_ext) :: a
   character(len=4096) :: folder
   logical :: present

   if (command_argument_count() /= 1) then
      print '(a)', 'usage: coefficient_and_lookup FOLDER'
      error stop 2
   end if
   call get_command_argument(1, folder)

   call gaunt_coefficient(1, 5, -2, 4, 5, a)            ! correctly rounded
   print '(a, es27.19e3)', 'a(1,5,-2,4,5) = ', a

   inquire (file=trim(folder)//'/Vorlane_5_5.dat', exist=present)
   if (.not. present) call gaunt_write_tables(5, trim(folder), arithmetic='correctly-rounded')
   call tables%open(trim(folder), 5)                    ! errors end the program with their message
   call tables%lookup(1, 5, -2, 4, 5, a)
   print '(a, es27.19e3)', 'from the table = ', a
   call tables%close()
end program coefficient_and_lookup
