#pragma once

#include <complex>
#include <cstdint>

namespace nwsinger2 {

// A real-input discrete Fourier transform of one length, safe to use on any
// thread: each object owns its work arrays and only the plans are shared.
// Forward gives X[k] = sum x[n] e^(-j 2 pi k n / N) for k = 0 .. N/2; Inverse
// gives the N real values of sum X[k] e^(+j 2 pi k n / N) over the Hermitian
// spectrum, unscaled (a round trip multiplies by N).
template <typename T>
class RealFft {
public:
    explicit RealFft(uint64_t length);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    uint64_t GetLength() const { return length_; }
    uint64_t GetBinCount() const { return length_ / 2 + 1; }

    void Forward(const T* input, std::complex<T>* spectrum);
    void Inverse(const std::complex<T>* spectrum, T* output);

private:
    uint64_t length_;
    T* real_;
    std::complex<T>* complex_;
    void* forwardPlan_;
    void* inversePlan_;
};

extern template class RealFft<double>;
extern template class RealFft<float>;

}  // namespace nwsinger2
