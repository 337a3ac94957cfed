/*
 * Wraps FFTW's memory, planning and execution for real transforms in double and float. A caller
 * gets a shared transform from ofSize, which plans it under a lock the first time and afterwards
 * finds it in a cache, then runs it on arrays of its own. Execution takes no lock, so threads may
 * share one transform as long as each uses separate buffers. One template serves both precisions
 * through a small traits struct that maps to the matching FFTW functions.
 */
#include "signal/dsp/Fft.h"

#include <fftw3.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

namespace irr::signal {

template <typename T>
FftArray<T>::FftArray(std::size_t count) : size_(count)
{
    if (count == 0)
        return;
    // fftw_malloc returns raw memory, hence the fillZero below. A count of 0 never gets here and
    // leaves the pointer null.
    data_ = static_cast<T*>(fftw_malloc(count * sizeof(T)));
    if (data_ == nullptr)
        throw std::bad_alloc();
    fillZero();
}

template <typename T>
FftArray<T>::~FftArray()
{
    fftw_free(data_);
}

template <typename T>
FftArray<T>::FftArray(FftArray&& other) noexcept : data_(other.data_), size_(other.size_)
{
    // The source must let go of the block, or both destructors would free it.
    other.data_ = nullptr;
    other.size_ = 0;
}

template <typename T>
FftArray<T>& FftArray<T>::operator=(FftArray&& other) noexcept
{
    // Without this test a self-move would free the block and leave the array empty.
    if (this != &other) {
        fftw_free(data_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

template <typename T>
void FftArray<T>::fillZero()
{
    // An empty array has no block to clear.
    if (data_ != nullptr)
        std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
}

// The member definitions live in this source file, so other files can link only against the
// element types instantiated here.
template class FftArray<double>;
template class FftArray<std::complex<double>>;
template class FftArray<float>;
template class FftArray<std::complex<float>>;

namespace {

// One lock for everything that touches FFTW's planners (planning and destroying).
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

// FFTW's double and float interfaces under one set of names.
template <typename Real>
struct Fftw;

// Plans pass through as void* because the class stores them that way, which keeps fftw3.h out of
// the header.
template <>
struct Fftw<double> {
    using Complex = fftw_complex;
    using Plan = fftw_plan;
    static Plan forward(int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d(n, in, out, flags); }
    static Plan inverse(int n, Complex* in, double* out, unsigned flags) { return fftw_plan_dft_c2r_1d(n, in, out, flags); }
    static void destroy(void* plan) { fftw_destroy_plan(static_cast<Plan>(plan)); }
    // The new-array execute call accepts other buffers than the planned ones, provided their
    // alignment matches and input and output stay separate.
    static void runForward(void* plan, double* in, Complex* out) { fftw_execute_dft_r2c(static_cast<Plan>(plan), in, out); }
    static void runInverse(void* plan, Complex* in, double* out) { fftw_execute_dft_c2r(static_cast<Plan>(plan), in, out); }
};

template <>
struct Fftw<float> {
    using Complex = fftwf_complex;
    using Plan = fftwf_plan;
    static Plan forward(int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, in, out, flags); }
    static Plan inverse(int n, Complex* in, float* out, unsigned flags) { return fftwf_plan_dft_c2r_1d(n, in, out, flags); }
    static void destroy(void* plan) { fftwf_destroy_plan(static_cast<Plan>(plan)); }
    static void runForward(void* plan, float* in, Complex* out) { fftwf_execute_dft_r2c(static_cast<Plan>(plan), in, out); }
    static void runInverse(void* plan, Complex* in, float* out) { fftwf_execute_dft_c2r(static_cast<Plan>(plan), in, out); }
};

}  // namespace

template <typename Real>
BasicRealFft<Real>::BasicRealFft(std::size_t n) : n_(n)
{
    // Planned on scratch arrays. Arrays from fftw_malloc all share the SIMD
    // alignment, so the plans fit any buffer that callers allocate the same way.
    Time time(n);
    Bins spectrum(n / 2 + 1);
    // The narrowing is harmless: ofSize, which does the constructing, admits at most 2^26 points.
    const int size = static_cast<int>(n);
    // Estimated plans: measuring would hold the planner lock (and so the other
    // thread's first transform of a new size) for a long time, and would make the
    // last bits of results depend on timing.
    const unsigned flags = FFTW_ESTIMATE;
    auto* in = time.data();
    // std::complex has the layout of two consecutive reals, which is what FFTW's complex type is.
    auto* out = reinterpret_cast<typename Fftw<Real>::Complex*>(spectrum.data());
    forwardPlan_ = Fftw<Real>::forward(size, in, out, flags);
    inversePlan_ = Fftw<Real>::inverse(size, out, in, flags);
    if (forwardPlan_ == nullptr || inversePlan_ == nullptr)
        throw std::runtime_error("FFTW could not plan a transform");
}

template <typename Real>
BasicRealFft<Real>::~BasicRealFft()
{
    Fftw<Real>::destroy(forwardPlan_);
    Fftw<Real>::destroy(inversePlan_);
}

template <typename Real>
const BasicRealFft<Real>& BasicRealFft<Real>::ofSize(std::size_t n)
{
    // Checked before the cache is touched, so a refused size leaves no entry behind.
    if (n < 2 || n > (std::size_t{1} << 26))
        throw std::invalid_argument("FFT size out of range");
    // Each precision has its own cache, but both share the one planner lock. Entries are never
    // erased, so returned references stay valid until the program's statics are destroyed.
    static std::map<std::size_t, std::unique_ptr<BasicRealFft>> cache;
    // Held while the constructor plans. The constructor must not lock again, as std::mutex is not
    // recursive.
    std::lock_guard lock(plannerMutex());
    // If planning throws, the slot stays empty and the next call for this size tries again.
    auto& slot = cache[n];
    if (!slot)
        slot.reset(new BasicRealFft(n));
    return *slot;
}

template <typename Real>
void BasicRealFft<Real>::forward(const Time& time, Bins& spectrum) const
{
    // Larger buffers are allowed and only their first part is used, so a work space can serve
    // several sizes. A size of 8 needs 8 samples and 5 bins.
    if (time.size() < n_ || spectrum.size() < bins())
        throw std::invalid_argument("FFT buffer too small");
    // FFTW does not write to the input of an out-of-place r2c transform.
    Fftw<Real>::runForward(forwardPlan_, const_cast<Real*>(time.data()),
                           reinterpret_cast<typename Fftw<Real>::Complex*>(spectrum.data()));
}

template <typename Real>
void BasicRealFft<Real>::inverse(Bins& spectrum, Time& time) const
{
    if (time.size() < n_ || spectrum.size() < bins())
        throw std::invalid_argument("FFT buffer too small");
    Fftw<Real>::runInverse(inversePlan_, reinterpret_cast<typename Fftw<Real>::Complex*>(spectrum.data()),
                           time.data());
}

template class BasicRealFft<double>;
template class BasicRealFft<float>;

// Exact powers come back unchanged: 5 gives 8, 8 gives 8, and both 0 and 1 give 1.
std::size_t nextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

}  // namespace irr::signal
