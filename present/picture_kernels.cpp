/*
 * Picks the most capable kernel set the processor can run, on first use, and keeps the pick in one
 * static that the three public functions share. use_instruction_set can replace it later.
 */
#include "present/picture_kernels.h"

#include <initializer_list>

#if defined(__x86_64__)
extern const PictureKernels sse2_kernels, avx2_kernels;
#endif

namespace {

const PictureKernels* kernels_for(InstructionSet set)
{
    switch (set) {
#if defined(__x86_64__)
    case InstructionSet::avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? &avx2_kernels : nullptr;
    case InstructionSet::sse2: return &sse2_kernels;
#endif
    case InstructionSet::plain: return &plain_kernels;
    // Builds for other processors have no cases for sse2 and avx2, so both end here as null and
    // the choice falls to the plain set.
    default: return nullptr;
    }
}

struct Choice {
    InstructionSet set;
    const PictureKernels* kernels;
};

Choice& choice()
{
    static Choice chosen = [] {
        for (InstructionSet set : {InstructionSet::avx2, InstructionSet::sse2})
            if (const PictureKernels* k = kernels_for(set))
                return Choice{set, k};
        return Choice{InstructionSet::plain, &plain_kernels};
    }();
    return chosen;
}

} // namespace

const PictureKernels& picture_kernels() { return *choice().kernels; }

InstructionSet instruction_set_in_use() { return choice().set; }

bool use_instruction_set(InstructionSet set)
{
    const PictureKernels* k = kernels_for(set);
    // This is a plain write to the shared choice, so no other thread may be asking for kernels
    // meanwhile.
    if (k)
        choice() = {set, k};
    return k != nullptr;
}
