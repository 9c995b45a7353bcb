! The translation plan from Fortran: its matrices of two orders held to the
! single pairs, double matrices to the extended ones, apply to the product
! with the matrices for one vector and for several displacements, the
! assigned copy and the finaliser, and every refusal through iostat (a
! plan never made, a bad shape, a request beyond memory, a value beyond
! double's range) instead of a termination.
program translation_plan_test
   use, intrinsic :: iso_fortran_env, only: error_unit
   use gaunt_tables
   implicit none

   integer :: failures = 0
   real(gaunt_ext), parameter :: KD = 1.75_gaunt_ext, THETA = 0.875_gaunt_ext, PHI = 0.5_gaunt_ext

   call test_matrices_hold_the_single_pairs()
   call test_double_matrices_and_apply()
   call test_apply_over_several_displacements()
   call test_copy_and_scope()
   call test_refusals_through_iostat()
   call test_error_bound()
   if (failures > 0) then
      write (error_unit, '(i0,a)') failures, ' failure(s)'
      error stop 1
   end if
   print '(a)', 'translation plans from Fortran: every case as expected'

contains

   subroutine check(condition, what)
      logical, intent(in) :: condition
      character(len=*), intent(in) :: what
      if (.not. condition) then
         failures = failures + 1
         write (error_unit, '(a)') 'FAIL: '//what
      end if
   end subroutine check

   real(gaunt_ext) function deviation(got, want)
      complex(gaunt_ext), intent(in) :: got(:, :), want(:, :)
      deviation = maxval(abs(got - want))/maxval(abs(want))
   end function deviation

   ! Rows up to degree 4, columns up to 2, both waves: every element by the
   ! direct method is the pair gaunt_translation gives, and the fast method
   ! agrees with it.
   subroutine test_matrices_hold_the_single_pairs()
      type(gaunt_translation_plan_t) :: plan
      complex(gaunt_ext), allocatable :: A(:, :), B(:, :), fastA(:, :), fastB(:, :)
      complex(gaunt_ext) :: pairA, pairB
      integer :: ios, wave, n, m, nu, mu, worst
      character(len=200) :: msg
      call plan%create(4, 2, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'create (4, 2): '//trim(msg))
      call check(plan%N_rows() == 4 .and. plan%N_cols() == 2, 'the orders of the plan')
      do wave = GAUNT_OUTGOING, GAUNT_REGULAR
         call plan%matrices(KD, THETA, PHI, A, B, wave=wave, method=GAUNT_METHOD_DIRECT, iostat=ios, iomsg=msg)
         call check(ios == GAUNT_SUCCESS, 'matrices: '//trim(msg))
         call check(all(lbound(A) == 0) .and. all(ubound(A) == [23, 7]) .and. all(shape(B) == [24, 8]), &
                    'matrices of (4, 2) are (0:23, 0:7)')
         worst = 0
         do n = 1, 4
            do m = -n, n
               do nu = 1, 2
                  do mu = -nu, nu
                     call gaunt_translation(m, n, mu, nu, KD, THETA, PHI, pairA, pairB, wave=wave)
                     associate (a => A(gaunt_translation_index(n, m), gaunt_translation_index(nu, mu)), &
                                b => B(gaunt_translation_index(n, m), gaunt_translation_index(nu, mu)))
                        if (abs(a - pairA) > 1e-17_gaunt_ext*max(abs(pairA), 1.0_gaunt_ext) .or. &
                            abs(b - pairB) > 1e-17_gaunt_ext*max(abs(pairB), 1.0_gaunt_ext)) worst = worst + 1
                     end associate
                  end do
               end do
            end do
         end do
         call check(worst == 0, 'every element of the plan''s matrices is the single pair''s')
         call plan%matrices(KD, THETA, PHI, fastA, fastB, wave=wave)
         call check(deviation(fastA, A) < 1e-17_gaunt_ext .and. deviation(fastB, B) < 1e-17_gaunt_ext, &
                    'the fast method agrees with the direct one')
      end do
   end subroutine test_matrices_hold_the_single_pairs

   ! Orthonormal matrices in double are the extended ones rounded; apply is
   ! the product with the matrices, in either kind.
   subroutine test_double_matrices_and_apply()
      type(gaunt_translation_plan_t) :: plan
      complex(gaunt_ext), allocatable :: A(:, :), B(:, :), x(:, :), y(:, :)
      complex(gaunt_dp), allocatable :: Ad(:, :), Bd(:, :), yd(:, :)
      integer :: ios, k
      character(len=200) :: msg
      call plan%create(5, 3)
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, A, B, normalization=GAUNT_ORTHONORMAL)
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, Ad, Bd, normalization=GAUNT_ORTHONORMAL, &
                         iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'double matrices: '//trim(msg))
      call check(all(Ad == cmplx(A, kind=gaunt_dp)) .and. all(Bd == cmplx(B, kind=gaunt_dp)), &
                 'double matrices are the extended ones rounded')
      allocate (x(0:14, 2))
      do k = 0, 14
         x(k, 1) = cmplx(k + 1, -k, gaunt_ext)/7
         x(k, 2) = cmplx(2 - k, k*k, gaunt_ext)/50
      end do
      call plan%apply(x, 9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, y, normalization=GAUNT_ORTHONORMAL, &
                      iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'apply: '//trim(msg))
      call check(all(shape(y) == [35, 2]), 'apply gives (0:34, 2)')
      call check(deviation(y(:, 1:1), matmul(A, x(:, 1:1)) + matmul(B, x(:, 2:2))) < 1e-16_gaunt_ext, &
                 'p'' = A p + B q')
      call check(deviation(y(:, 2:2), matmul(B, x(:, 1:1)) + matmul(A, x(:, 2:2))) < 1e-16_gaunt_ext, &
                 'q'' = B p + A q')
      call plan%apply(cmplx(x, kind=gaunt_dp), 9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, yd, &
                      normalization=GAUNT_ORTHONORMAL, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'apply in double: '//trim(msg))
      call check(deviation(cmplx(yd, kind=gaunt_ext), y) < 1e-14_gaunt_ext, 'apply in double')
   end subroutine test_double_matrices_and_apply

   ! Two displacements, two vectors each: each pair of vectors is translated
   ! by its own displacement.
   subroutine test_apply_over_several_displacements()
      type(gaunt_translation_plan_t) :: plan
      complex(gaunt_ext), allocatable :: x(:, :, :), y(:, :, :), one(:, :)
      real(gaunt_ext) :: kds(2), thetas(2), phis(2)
      integer :: ios, v, k
      character(len=200) :: msg
      call plan%create(3)
      allocate (x(0:14, 2, 4))
      do v = 1, 4
         do k = 0, 14
            x(k, :, v) = [cmplx(v, k, gaunt_ext), cmplx(k - v, 1, gaunt_ext)]/10
         end do
      end do
      kds = [2.0_gaunt_ext, 6.5_gaunt_ext]
      thetas = [0.0_gaunt_ext, 2.5_gaunt_ext]
      phis = [0.0_gaunt_ext, -1.0_gaunt_ext]
      call plan%apply(x, kds, thetas, phis, y, wave=GAUNT_REGULAR, threads=2, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_SUCCESS, 'apply over two displacements: '//trim(msg))
      do v = 1, 4
         k = (v + 1)/2
         call plan%apply(x(:, :, v), kds(k), thetas(k), phis(k), one, wave=GAUNT_REGULAR)
         call check(deviation(y(:, :, v), one) < 1e-18_gaunt_ext, 'vector of each displacement')
      end do
   end subroutine test_apply_over_several_displacements

   ! An assigned copy is a plan of its own; a plan out of scope is freed by
   ! its finaliser (the leak checker of the sanitizer builds sees it).
   subroutine test_copy_and_scope()
      type(gaunt_translation_plan_t) :: original, copy
      complex(gaunt_ext), allocatable :: A(:, :), B(:, :)
      integer :: ios, round
      call original%create(2, 3)
      copy = original
      call original%free()
      call check(original%N_rows() == 0, 'a freed plan has no orders')
      call copy%matrices(KD, THETA, PHI, A, B, iostat=ios)
      call check(ios == GAUNT_SUCCESS .and. all(shape(A) == [8, 15]), 'the copy outlives the original')
      do round = 1, 3
         block
            type(gaunt_translation_plan_t) :: scoped
            call scoped%create(20)
         end block
      end do
   end subroutine test_copy_and_scope

   subroutine test_refusals_through_iostat()
      type(gaunt_translation_plan_t) :: plan, never
      complex(gaunt_ext), allocatable :: A(:, :), B(:, :), y(:, :)
      complex(gaunt_dp), allocatable :: Ad(:, :), Bd(:, :)
      integer :: ios
      character(len=300) :: msg
      msg = ''
      call never%matrices(KD, THETA, PHI, A, B, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_INVALID_ARGUMENT .and. index(msg, 'create') > 0, 'a plan never made: '//trim(msg))
      call plan%create(0, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_INVALID_ARGUMENT, 'order 0 is refused: '//trim(msg))
      call plan%create(GAUNT_MAX_TRANSLATION_ORDER + 1, 2, iostat=ios, iomsg=msg)
      call check(ios /= GAUNT_SUCCESS .and. index(msg, '215') > 0, 'an order beyond the largest is refused: '//trim(msg))
      call plan%create(3)
      call plan%apply(reshape([(cmplx(0, 0, gaunt_ext), ios = 1, 28)], [14, 2]), KD, THETA, PHI, y, &
                      iostat=ios, iomsg=msg)
      call check(ios == GAUNT_INVALID_ARGUMENT .and. index(msg, '(14, 2') > 0, 'a vector of 14: '//trim(msg))
      call plan%matrices(-1.0_gaunt_ext, THETA, PHI, A, B, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_INVALID_ARGUMENT .and. index(msg, 'kd') > 0, 'kd < 0: '//trim(msg))
      ! Outgoing waves at a tiny distance: far beyond double's range.
      call plan%create(10)
      call plan%matrices(1e-20_gaunt_ext, THETA, PHI, Ad, Bd, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_ARITHMETIC_FAULT, 'double refuses what leaves its range: '//trim(msg))
      call check(.not. allocated(Ad), 'nothing is handed out after a refusal')
      ! Two matrices of order 214 take some 136 GB: refused before any allocation.
      call plan%create(GAUNT_MAX_TRANSLATION_ORDER)
      call plan%matrices(KD, THETA, PHI, A, B, iostat=ios, iomsg=msg)
      call check(ios == GAUNT_OUT_OF_MEMORY .and. index(msg, 'bytes') > 0, 'beyond memory: '//trim(msg))
   end subroutine test_refusals_through_iostat

   ! error_bound: the same matrices, the largest bound relative to a row in
   ! either kind, down to half an ulp for certified elements.
   subroutine test_error_bound()
      type(gaunt_translation_plan_t) :: plan
      complex(gaunt_ext), allocatable :: A(:, :), B(:, :), A2(:, :), B2(:, :)
      complex(gaunt_dp), allocatable :: Ad(:, :), Bd(:, :)
      real(gaunt_ext) :: bound, boundDouble
      integer :: ios
      character(len=200) :: msg
      call plan%create(5, 3)
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, A, B, normalization=GAUNT_ORTHONORMAL, &
                         iostat=ios, iomsg=msg, error_bound=bound)
      call check(ios == GAUNT_SUCCESS, 'matrices with error_bound: '//trim(msg))
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, A2, B2, normalization=GAUNT_ORTHONORMAL)
      call check(maxval(abs(A - A2)) <= 0 .and. maxval(abs(B - B2)) <= 0, 'error_bound leaves the matrices as they are')
      call check(bound > 0 .and. bound < 1e-15_gaunt_ext, 'the largest bound relative to its row is small')
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, Ad, Bd, normalization=GAUNT_ORTHONORMAL, &
                         error_bound=boundDouble)
      call check(abs(boundDouble - bound) <= 0, 'the same bound in double')
      call plan%matrices(9.0_gaunt_ext, 1.3_gaunt_ext, 0.6_gaunt_ext, A, B, normalization=GAUNT_ORTHONORMAL, &
                         accuracy=GAUNT_ACCURACY_CERTIFIED, iostat=ios, iomsg=msg, error_bound=bound)
      call check(ios == GAUNT_SUCCESS .and. bound <= 2.0_gaunt_ext**(-64), 'certified elements: half an ulp')
   end subroutine test_error_bound

end program translation_plan_test
