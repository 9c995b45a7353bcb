! Allocations that fail, run under a small address-space limit (ulimit -v):
! with iostat present, each procedure hands back GAUNT_OUT_OF_MEMORY and a
! message naming what it tried to allocate, and the program goes on.
program allocation_test
   use gaunt_tables
   implicit none
   complex(gaunt_ext), allocatable :: A(:, :), B(:, :)
   real(gaunt_ext), allocatable :: values(:)
   integer :: ios, failures
   character(len=300) :: msg

   failures = 0
   msg = ''
   ! Two matrices of 46224 x 46224 complex extended values: 68 GB.
   call gaunt_translation_matrices(214, 1.0_gaunt_ext, 0.5_gaunt_ext, 0.25_gaunt_ext, A, B, iostat=ios, iomsg=msg)
   call expect('gaunt_translation_matrices(214)', 'the two translation matrices of the C library')
   msg = ''
   ! Coefficient table (214, 214): about 3 * 10^9 records, 48 GB as extended values.
   call gaunt_table(214, 214, values, arithmetic='correctly-rounded', iostat=ios, iomsg=msg)
   call expect('gaunt_table(214, 214)', 'the table''s values')
   ! Small requests still work after the failures.
   call gaunt_table(3, 2, values, iostat=ios, iomsg=msg)
   if (ios /= GAUNT_SUCCESS .or. size(values) /= 168) then
      print '(a,i0)', 'FAIL a small table after the failures: iostat = ', ios
      failures = failures + 1
   end if
   if (failures > 0) error stop 1
   print '(a)', 'allocation failures reported through iostat and iomsg'

contains

   subroutine expect(call_text, what)
      character(len=*), intent(in) :: call_text, what
      if (ios /= GAUNT_OUT_OF_MEMORY .or. index(msg, 'no memory for '//what) /= 1 .or. index(msg, ' bytes)') == 0) then
         print '(a,i0,a)', 'FAIL '//call_text//': iostat = ', ios, ', iomsg = '//trim(msg)
         failures = failures + 1
      end if
   end subroutine expect

end program allocation_test
