#pragma once
// Exact Gaunt coefficients a(m,n,mu,nu,p) as rationals, computed independently
// of the recursion (for checking tables and single values).
#include <gmpxx.h>

// Exact a(m,n,mu,nu,p); zero wherever the expansion has no such term.
mpq_class ExactGaunt(int m, int n, int mu, int nu, int p);
