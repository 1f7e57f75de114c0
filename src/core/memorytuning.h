#pragma once

// Tunes the heap for files of millions of lines. Called once, first thing in main().
//  - Large buffers (a file read whole, its decoded text, the lines split from it) come from the heap and stay
//    mapped once freed, instead of getting a fresh mapping each time. Every page of a fresh mapping faults on
//    its first use, and on virtual machines a fault is slow: adding to a 1 MB favourites file took about 50
//    ms with fresh mappings and 11 ms without. What the program frees stays mapped up to 64 MiB.
//  - Small blocks go straight back to the heap's free lists when freed. Kept aside instead (the allocator's
//    fast bins), the millions of strings of a long favourites list let go at once were all swept up by the
//    next large allocation, on whichever thread made it: the window stopped painting for 50 to 80 ms.
void tuneMemoryAllocator();
