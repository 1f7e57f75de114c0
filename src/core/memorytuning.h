#pragma once

// Large buffers (a file read whole, its decoded text, the lines split from it) come from the heap and stay
// mapped once freed, instead of getting a fresh mapping each time. Every page of a fresh mapping faults on
// its first use, and on virtual machines a fault is slow: adding to a 1 MB favourites file took about 50 ms
// with fresh mappings and 11 ms without. What the program frees stays mapped up to 64 MiB. Called once,
// first thing in main().
void keepLargeBuffersMapped();
