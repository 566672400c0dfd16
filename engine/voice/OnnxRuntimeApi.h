/*
 * Declares by hand the part of ONNX Runtime's C interface that the engine calls, so the library
 * can be bound at run time. A caller finds the exported function of type GetApiBaseFunction, gets
 * an ApiBase from it, checks the release string and asks GetApi for the table of kApiVersion,
 * which is then read as an Api. Since that cast is unchecked, the position of each member is the
 * whole contract, and the assertions at the end hold the members to their slots. Calls that can
 * fail return a Status pointer, null on success, which the caller must release.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace nwsinger2::ort {

// The runtime's objects are opaque: we only pass their addresses back to it.
struct Status;
// These types stay incomplete, so they cannot be created, copied or deleted here; each object is
// made by a table call and given back through one.
struct Env;
struct Session;
struct SessionOptions;
struct RunOptions;
struct Value;
struct TypeInfo;
struct TensorTypeAndShapeInfo;
struct MemoryInfo;
struct Allocator;
struct ArenaCfg;

// The runtime's C enums are plain ints.
enum ErrorCode : int { ORT_OK = 0, ORT_FAIL = 1, ORT_INVALID_ARGUMENT = 2 };
// Fatal is the highest severity, so a logger at this level drops everything below it.
enum LoggingLevel : int { ORT_LOGGING_LEVEL_FATAL = 4 };
// Tells the runtime how to read a raw buffer; it must match the real element type of the data
// passed.
enum TensorElementType : int { TENSOR_ELEMENT_FLOAT = 1 };
enum AllocatorType : int { ALLOCATOR_DEVICE = 0, ALLOCATOR_ARENA = 1 };
enum MemType : int { MEM_TYPE_CPU = -1, MEM_TYPE_DEFAULT = 0 };
enum LanguageProjection : int { PROJECTION_CPLUSPLUS = 1 };

// The API version this table describes and the library release that serves it.
constexpr uint32_t kApiVersion = 18;
// The closing dot matters: "1.18.0" and "1.18.1" match, while "1.180.0" does not.
constexpr const char* kLibraryVersionPrefix = "1.18.";
// A full file name with its release number, so an ONNX Runtime of another release under its own
// name is not picked up.
constexpr const char* kLibraryFileName = "libonnxruntime.so.1.18.0";

// The two entries of the table the library hands out first.
struct ApiBase {
    // Returns null when the library does not serve the version asked for. The result is untyped,
    // as the table's layout depends on that version.
    const void* (*GetApi)(uint32_t version);
    const char* (*GetVersionString)();
};
using GetApiBaseFunction = const ApiBase* (*)();

// The runtime's function table of API version 18, declared only up to the last
// slot we call; every slot we do not call is a gap of the right width. The table
// is append-only across releases, so slot numbers never move. Each slot's number
// is checked below; a new call must be added at its own number.
struct Api {
    Status* (*CreateStatus)(ErrorCode code, const char* message);            // 0
    ErrorCode (*GetErrorCode)(const Status* status);                         // 1
    // The text belongs to the status and dies with it, so copy it before ReleaseStatus.
    const char* (*GetErrorMessage)(const Status* status);                    // 2
    Status* (*CreateEnv)(LoggingLevel level, const char* logId, Env** out);  // 3
    // A gap's length is its last slot minus its first plus one: slots 4 to 7 take 4 pointers,
    // which puts the next member at slot 8.
    const void* gap4to7[4];
    Status* (*CreateSessionFromArray)(const Env* env, const void* modelData, size_t modelDataLength,
                                      const SessionOptions* options, Session** out);  // 8
    // Names and values are parallel arrays. An output entry that already holds a value is written
    // in place, while a null entry makes the runtime allocate one that the caller must release.
    Status* (*Run)(Session* session, const RunOptions* runOptions, const char* const* inputNames,
                   const Value* const* inputs, size_t inputCount, const char* const* outputNames, size_t outputCount,
                   Value** outputs);                        // 9
    Status* (*CreateSessionOptions)(SessionOptions** out);  // 10
    const void* gap11to16[6];
    Status* (*DisableMemPattern)(SessionOptions* options);  // 17
    const void* gap18to23[6];
    Status* (*SetIntraOpNumThreads)(SessionOptions* options, int threads);  // 24
    const void* gap25to29[5];
    Status* (*SessionGetInputCount)(const Session* session, size_t* out);   // 30
    Status* (*SessionGetOutputCount)(const Session* session, size_t* out);  // 31
    // A gap of one slot is a plain pointer and takes the same width as a function pointer.
    const void* gap32;
    // The caller owns the type info and frees it with ReleaseTypeInfo.
    Status* (*SessionGetInputTypeInfo)(const Session* session, size_t index, TypeInfo** out);   // 33
    Status* (*SessionGetOutputTypeInfo)(const Session* session, size_t index, TypeInfo** out);  // 34
    const void* gap35;
    // The name is allocated with the given allocator and must go back to that same allocator
    // through AllocatorFree.
    Status* (*SessionGetInputName)(const Session* session, size_t index, Allocator* allocator, char** out);   // 36
    Status* (*SessionGetOutputName)(const Session* session, size_t index, Allocator* allocator, char** out);  // 37
    const void* gap38;
    Status* (*CreateRunOptions)(RunOptions** out);  // 39
    const void* gap40to48[9];
    // Wraps the caller's memory without copying it, so the buffer must outlive the value. The
    // length is in bytes: 240 floats are 960, not 240.
    Status* (*CreateTensorWithDataAsOrtValue)(const MemoryInfo* info, void* data, size_t byteLength,
                                              const int64_t* shape, size_t shapeLength, TensorElementType type,
                                              Value** out);  // 49
    const void* gap50to54[5];
    // The result points into the type info, so it is not released by itself and must not be used
    // after ReleaseTypeInfo. It is null when the type is not a tensor.
    Status* (*CastTypeInfoToTensorInfo)(const TypeInfo* typeInfo, const TensorTypeAndShapeInfo** out);  // 55
    const void* gap56to60[5];
    Status* (*GetDimensionsCount)(const TensorTypeAndShapeInfo* info, size_t* out);                   // 61
    // Ask GetDimensionsCount first and pass an array of at least that many entries. A dimension
    // the model leaves open comes back as -1.
    Status* (*GetDimensions)(const TensorTypeAndShapeInfo* info, int64_t* dimensions, size_t count);  // 62
    const void* gap63to68[6];
    Status* (*CreateCpuMemoryInfo)(AllocatorType type, MemType memType, MemoryInfo** out);  // 69
    const void* gap70to73[4];
    Status* (*MemoryInfoGetType)(const MemoryInfo* info, AllocatorType* out);  // 74
    const void* gap75;
    Status* (*AllocatorFree)(Allocator* allocator, void* pointer);                    // 76
    Status* (*AllocatorGetInfo)(const Allocator* allocator, const MemoryInfo** out);  // 77
    // Hands out the runtime's shared default allocator, which the caller must not release.
    Status* (*GetAllocatorWithDefaultOptions)(Allocator** out);                       // 78
    const void* gap79to91[13];
    // The release calls return nothing, so cleanup has no status to check.
    void (*ReleaseEnv)(Env* env);                    // 92
    void (*ReleaseStatus)(Status* status);           // 93
    void (*ReleaseMemoryInfo)(MemoryInfo* info);     // 94
    void (*ReleaseSession)(Session* session);        // 95
    void (*ReleaseValue)(Value* value);              // 96
    void (*ReleaseRunOptions)(RunOptions* options);  // 97
    void (*ReleaseTypeInfo)(TypeInfo* typeInfo);     // 98
    const void* gap99;
    void (*ReleaseSessionOptions)(SessionOptions* options);  // 100
    const void* gap101to129[29];
    Status* (*AddSessionConfigEntry)(SessionOptions* options, const char* key, const char* value);  // 130
    // Unlike the default allocator, this one belongs to the caller and goes back through
    // ReleaseAllocator.
    Status* (*CreateAllocator)(const Session* session, const MemoryInfo* info, Allocator** out);    // 131
    void (*ReleaseAllocator)(Allocator* allocator);                                                 // 132
    const void* gap133to143[11];
    Status* (*CreateAndRegisterAllocator)(Env* env, const MemoryInfo* info, const ArenaCfg* arenaCfg);  // 144
    Status* (*SetLanguageProjection)(const Env* env, LanguageProjection projection);                    // 145
    const void* gap146to155[10];
    Status* (*CreateArenaCfg)(size_t maxMemory, int extendStrategy, int initialChunkSizeBytes, int maxDeadBytesPerChunk,
                              ArenaCfg** out);    // 156
    void (*ReleaseArenaCfg)(ArenaCfg* arenaCfg);  // 157
    const void* gap158to164[7];
    Status* (*AddRunConfigEntry)(RunOptions* options, const char* key, const char* value);  // 165
};

// Compares the member's byte offset with its slot times the pointer width: with 8-byte pointers,
// slot 8 must lie at byte 64. The member's name goes into the message.
#define CANTELO_ORT_SLOT(member, slot) \
    static_assert(offsetof(Api, member) == (slot) * sizeof(void*), #member " is not at slot " #slot)
// A gap of the wrong length shifts every member after it, so the first assertion to fail points at
// the nearest gap above that member.
CANTELO_ORT_SLOT(CreateStatus, 0);
CANTELO_ORT_SLOT(GetErrorCode, 1);
CANTELO_ORT_SLOT(GetErrorMessage, 2);
CANTELO_ORT_SLOT(CreateEnv, 3);
CANTELO_ORT_SLOT(CreateSessionFromArray, 8);
CANTELO_ORT_SLOT(Run, 9);
CANTELO_ORT_SLOT(CreateSessionOptions, 10);
CANTELO_ORT_SLOT(DisableMemPattern, 17);
CANTELO_ORT_SLOT(SetIntraOpNumThreads, 24);
CANTELO_ORT_SLOT(SessionGetInputCount, 30);
CANTELO_ORT_SLOT(SessionGetOutputCount, 31);
CANTELO_ORT_SLOT(SessionGetInputTypeInfo, 33);
CANTELO_ORT_SLOT(SessionGetOutputTypeInfo, 34);
CANTELO_ORT_SLOT(SessionGetInputName, 36);
CANTELO_ORT_SLOT(SessionGetOutputName, 37);
CANTELO_ORT_SLOT(CreateRunOptions, 39);
CANTELO_ORT_SLOT(CreateTensorWithDataAsOrtValue, 49);
CANTELO_ORT_SLOT(CastTypeInfoToTensorInfo, 55);
CANTELO_ORT_SLOT(GetDimensionsCount, 61);
CANTELO_ORT_SLOT(GetDimensions, 62);
CANTELO_ORT_SLOT(CreateCpuMemoryInfo, 69);
CANTELO_ORT_SLOT(MemoryInfoGetType, 74);
CANTELO_ORT_SLOT(AllocatorFree, 76);
CANTELO_ORT_SLOT(AllocatorGetInfo, 77);
CANTELO_ORT_SLOT(GetAllocatorWithDefaultOptions, 78);
CANTELO_ORT_SLOT(ReleaseEnv, 92);
CANTELO_ORT_SLOT(ReleaseStatus, 93);
CANTELO_ORT_SLOT(ReleaseMemoryInfo, 94);
CANTELO_ORT_SLOT(ReleaseSession, 95);
CANTELO_ORT_SLOT(ReleaseValue, 96);
CANTELO_ORT_SLOT(ReleaseRunOptions, 97);
CANTELO_ORT_SLOT(ReleaseTypeInfo, 98);
CANTELO_ORT_SLOT(ReleaseSessionOptions, 100);
CANTELO_ORT_SLOT(AddSessionConfigEntry, 130);
CANTELO_ORT_SLOT(CreateAllocator, 131);
CANTELO_ORT_SLOT(ReleaseAllocator, 132);
CANTELO_ORT_SLOT(CreateAndRegisterAllocator, 144);
CANTELO_ORT_SLOT(SetLanguageProjection, 145);
CANTELO_ORT_SLOT(CreateArenaCfg, 156);
CANTELO_ORT_SLOT(ReleaseArenaCfg, 157);
// This is the last declared slot, so the table spans 166 pointers, or 1328 bytes with 8-byte
// pointers.
CANTELO_ORT_SLOT(AddRunConfigEntry, 165);
#undef CANTELO_ORT_SLOT

// The version-18 table holds 280 slots; ours must never reach past it.
static_assert(sizeof(Api) <= 280 * sizeof(void*), "the declared table is longer than the runtime's");

}  // namespace nwsinger2::ort
