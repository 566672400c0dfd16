/*
 * Runs real-to-complex transforms and their inverses through FFTW, in double and float. A
 * constructor takes one plan per direction from a process-wide cache, which makes it if absent,
 * and allocates work arrays of its own. Forward and Inverse copy the caller's data in, execute the
 * plan on those arrays and copy the result out, so one object must not run on two threads at once.
 * Neither direction scales: a round trip multiplies the values by the length.
 */
#include "engine/dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

namespace {

// FFTW's planner is not thread-safe, but executing a finished plan on new
// arrays is. So plans are made once per length under one lock and kept for
// the life of the process; every transform object runs them on its own
// arrays, which come from fftw_malloc and so share the plans' alignment.
std::mutex& PlannerMutex() {
    // Created on first use, so it is ready even for a transform constructed during static
    // initialisation.
    static std::mutex mutex;
    return mutex;
}

enum class Direction { Forward, Inverse };

// Maps a sample type to its FFTW interface, whose double and float variants have separate types
// and function names.
template <typename T>
struct Fftw;

template <>
struct Fftw<double> {
    using Plan = fftw_plan;
    using Complex = fftw_complex;
    static void* Allocate(size_t bytes) { return fftw_malloc(bytes); }
    static void Free(void* memory) { fftw_free(memory); }
    static Plan MakeForward(int n, double* in, Complex* out) {
        // FFTW may overwrite the input under this flag, which is acceptable because plans run on
        // copies of the caller's data.
        return fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static Plan MakeInverse(int n, Complex* in, double* out) {
        return fftw_plan_dft_c2r_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static void RunForward(Plan plan, double* in, Complex* out) { fftw_execute_dft_r2c(plan, in, out); }
    static void RunInverse(Plan plan, Complex* in, double* out) { fftw_execute_dft_c2r(plan, in, out); }
};

template <>
struct Fftw<float> {
    using Plan = fftwf_plan;
    using Complex = fftwf_complex;
    static void* Allocate(size_t bytes) { return fftwf_malloc(bytes); }
    static void Free(void* memory) { fftwf_free(memory); }
    static Plan MakeForward(int n, float* in, Complex* out) {
        return fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static Plan MakeInverse(int n, Complex* in, float* out) {
        return fftwf_plan_dft_c2r_1d(n, in, out, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    static void RunForward(Plan plan, float* in, Complex* out) { fftwf_execute_dft_r2c(plan, in, out); }
    static void RunInverse(Plan plan, Complex* in, float* out) { fftwf_execute_dft_c2r(plan, in, out); }
};

template <typename T>
typename Fftw<T>::Plan SharedPlan(uint64_t length, Direction direction) {
    using F = Fftw<T>;
    // Held from lookup to insertion, so two threads asking for the same new length cannot both
    // plan it. Both sample types share this lock, though each has its own map.
    std::lock_guard<std::mutex> lock(PlannerMutex());
    // Never destroyed: plans stay valid for objects that outlive static
    // destruction, and stay reachable for leak checkers.
    static auto* plans = new std::map<std::pair<uint64_t, Direction>, typename F::Plan>();
    auto found = plans->find({length, direction});
    if (found != plans->end()) return found->second;
    // Planning with FFTW_ESTIMATE never touches the arrays' contents.
    T* real = static_cast<T*>(F::Allocate(sizeof(T) * length));
    // The spectrum of a real signal is conjugate-symmetric, so length / 2 + 1 bins describe it: 5
    // for length 8.
    auto* bins = static_cast<typename F::Complex*>(F::Allocate(sizeof(typename F::Complex) * (length / 2 + 1)));
    typename F::Plan plan = nullptr;
    if (real != nullptr && bins != nullptr) {
        const int n = static_cast<int>(length);
        plan = direction == Direction::Forward ? F::MakeForward(n, real, bins) : F::MakeInverse(n, bins, real);
    }
    // These arrays served planning alone; each execution names the arrays it works on.
    F::Free(real);
    F::Free(bins);
    // Thrown before the insertion, so a failure is not cached and a later call tries again.
    if (plan == nullptr) throw std::bad_alloc();
    plans->emplace(std::make_pair(length, direction), plan);
    return plan;
}

// This bound also keeps the length within the int that FFTW's planner takes.
constexpr uint64_t kLongestTransform = uint64_t{1} << 24;

}  // namespace

template <typename T>
RealFft<T>::RealFft(uint64_t length) : length_(length) {
    if (length < 2 || length > kLongestTransform) throw std::invalid_argument("RealFft() Unsupported length.");
    using F = Fftw<T>;
    forwardPlan_ = SharedPlan<T>(length, Direction::Forward);
    inversePlan_ = SharedPlan<T>(length, Direction::Inverse);
    real_ = static_cast<T*>(F::Allocate(sizeof(T) * length));
    complex_ = static_cast<std::complex<T>*>(F::Allocate(sizeof(typename F::Complex) * GetBinCount()));
    // The destructor does not run when a constructor throws, so an array that was allocated has to
    // be released here.
    if (real_ == nullptr || complex_ == nullptr) {
        F::Free(real_);
        F::Free(complex_);
        throw std::bad_alloc();
    }
}

template <typename T>
RealFft<T>::~RealFft() {
    // The plans are left alone because they belong to the shared cache and other objects may be
    // using them.
    Fftw<T>::Free(real_);
    Fftw<T>::Free(complex_);
}

template <typename T>
void RealFft<T>::Forward(const T* input, std::complex<T>* spectrum) {
    using F = Fftw<T>;
    // The copy gives the plan the alignment it was made for, whatever the alignment of the
    // caller's array.
    std::copy(input, input + length_, real_);
    // The cast relies on std::complex<T> having the layout of two consecutive T values, as
    // fftw_complex does.
    F::RunForward(static_cast<typename F::Plan>(forwardPlan_), real_, reinterpret_cast<typename F::Complex*>(complex_));
    std::copy(complex_, complex_ + GetBinCount(), spectrum);
}

template <typename T>
void RealFft<T>::Inverse(const std::complex<T>* spectrum, T* output) {
    using F = Fftw<T>;
    // A complex-to-real transform destroys its input, so the caller's const spectrum must not be
    // passed directly.
    std::copy(spectrum, spectrum + GetBinCount(), complex_);
    F::RunInverse(static_cast<typename F::Plan>(inversePlan_), reinterpret_cast<typename F::Complex*>(complex_), real_);
    std::copy(real_, real_ + length_, output);
}

// The member definitions are not in the header, so these instantiations supply the code that other
// files link against; another sample type needs its own Fftw specialisation and a line here.
template class RealFft<double>;
template class RealFft<float>;

}  // namespace nwsinger2
