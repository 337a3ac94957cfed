#include "signal/Fft.h"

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
    other.data_ = nullptr;
    other.size_ = 0;
}

template <typename T>
FftArray<T>& FftArray<T>::operator=(FftArray&& other) noexcept
{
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
    if (data_ != nullptr)
        std::memset(static_cast<void*>(data_), 0, size_ * sizeof(T));
}

template class FftArray<double>;
template class FftArray<std::complex<double>>;

namespace {

// One lock for everything that touches FFTW's planner (planning and destroying).
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

}  // namespace

RealFft::RealFft(std::size_t n) : n_(n)
{
    // Planned on scratch arrays. Arrays from fftw_malloc all share the SIMD
    // alignment, so the plans fit any buffer that callers allocate the same way.
    RealBuffer time(n);
    ComplexBuffer spectrum(n / 2 + 1);
    const int size = static_cast<int>(n);
    // Estimated plans: measuring would hold the planner lock (and so the other
    // thread's first transform of a new size) for a long time, and would make the
    // last bits of results depend on timing.
    const unsigned flags = FFTW_ESTIMATE;
    auto* in = time.data();
    auto* out = reinterpret_cast<fftw_complex*>(spectrum.data());
    forwardPlan_ = fftw_plan_dft_r2c_1d(size, in, out, flags);
    inversePlan_ = fftw_plan_dft_c2r_1d(size, out, in, flags);
    if (forwardPlan_ == nullptr || inversePlan_ == nullptr)
        throw std::runtime_error("FFTW could not plan a transform");
}

RealFft::~RealFft()
{
    fftw_destroy_plan(static_cast<fftw_plan>(forwardPlan_));
    fftw_destroy_plan(static_cast<fftw_plan>(inversePlan_));
}

const RealFft& RealFft::ofSize(std::size_t n)
{
    if (n < 2 || n > (std::size_t{1} << 26))
        throw std::invalid_argument("FFT size out of range");
    static std::map<std::size_t, std::unique_ptr<RealFft>> cache;
    std::lock_guard lock(plannerMutex());
    auto& slot = cache[n];
    if (!slot)
        slot.reset(new RealFft(n));
    return *slot;
}

void RealFft::forward(const RealBuffer& time, ComplexBuffer& spectrum) const
{
    if (time.size() < n_ || spectrum.size() < bins())
        throw std::invalid_argument("FFT buffer too small");
    // FFTW does not write to the input of an out-of-place r2c transform.
    fftw_execute_dft_r2c(static_cast<fftw_plan>(forwardPlan_), const_cast<double*>(time.data()),
                         reinterpret_cast<fftw_complex*>(spectrum.data()));
}

void RealFft::inverse(ComplexBuffer& spectrum, RealBuffer& time) const
{
    if (time.size() < n_ || spectrum.size() < bins())
        throw std::invalid_argument("FFT buffer too small");
    fftw_execute_dft_c2r(static_cast<fftw_plan>(inversePlan_),
                         reinterpret_cast<fftw_complex*>(spectrum.data()), time.data());
}

std::size_t nextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

}  // namespace irr::signal
