// Real FFTs on FFTW3 (double, and float where its precision is enough) with one
// plan pair per size and precision, shared by every thread.
//
// FFTW's planner is not thread-safe, but executing a finished plan on new arrays
// is. Plans are therefore made once per size under a lock and kept for the
// program's run; each caller brings its own buffers (RealBuffer/ComplexBuffer,
// allocated with fftw_malloc so they have the alignment the plans were made for).
#pragma once

#include <complex>
#include <cstddef>
#include <span>

namespace irr::signal {

// An fftw_malloc'd array of T (double, float or their complex), zero-filled.
template <typename T>
class FftArray {
public:
    FftArray() = default;
    explicit FftArray(std::size_t count);
    ~FftArray();
    FftArray(FftArray&& other) noexcept;
    FftArray& operator=(FftArray&& other) noexcept;
    FftArray(const FftArray&) = delete;
    FftArray& operator=(const FftArray&) = delete;

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::span<T> span() { return {data_, size_}; }
    std::span<const T> span() const { return {data_, size_}; }
    void fillZero();

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

using RealBuffer = FftArray<double>;
using ComplexBuffer = FftArray<std::complex<double>>;
using RealBufferF = FftArray<float>;
using ComplexBufferF = FftArray<std::complex<float>>;

// Forward and inverse real transforms of one size n (n >= 2) in one precision
// (double or float). Unnormalised, as FFTW computes them:
// inverse(forward(x)) == n * x.
template <typename Real>
class BasicRealFft {
public:
    using Time = FftArray<Real>;
    using Bins = FftArray<std::complex<Real>>;

    // The shared transform of size n; planned on first use. Thread-safe.
    static const BasicRealFft& ofSize(std::size_t n);

    std::size_t size() const { return n_; }
    std::size_t bins() const { return n_ / 2 + 1; }

    // time (size n) -> spectrum (n/2 + 1 bins). `time` is left unchanged.
    void forward(const Time& time, Bins& spectrum) const;
    // spectrum (n/2 + 1 bins) -> time (size n). `spectrum` is overwritten.
    void inverse(Bins& spectrum, Time& time) const;

    BasicRealFft(const BasicRealFft&) = delete;
    BasicRealFft& operator=(const BasicRealFft&) = delete;
    ~BasicRealFft();

private:
    explicit BasicRealFft(std::size_t n);
    std::size_t n_;
    void* forwardPlan_ = nullptr;
    void* inversePlan_ = nullptr;
};

using RealFft = BasicRealFft<double>;
using RealFftF = BasicRealFft<float>;

// Smallest power of two that is >= n (n >= 1).
std::size_t nextPowerOfTwo(std::size_t n);

}  // namespace irr::signal
