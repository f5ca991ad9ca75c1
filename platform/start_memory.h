#pragma once

namespace platform {

// Once the first window of the program has been drawn, gives back what the start needed and the
// windows no longer do: the free pages of the heap, and the pages of the font files that laying
// out and drawing the first texts read (a face's file is mapped whole and each page read brings
// its neighbours with it). The font pages stay in the system's file cache and are mapped again,
// from there, when a text needs them. Call once, before the event loop runs.
void letGoOfStartMemoryOnceDrawn();

// Has the allocator give every large block (a picture, a frame of the animation) back to the
// system as it is freed. Otherwise glibc raises its threshold for that to the largest block freed
// so far, and the animation's frames, drawn and freed again and again, keep the heap a few
// megabytes larger than what is in use. Call first thing, before anything is allocated.
void returnLargeBlocksAtOnce();

// The same at once: the heap's free pages, and the pages of every font file the program maps.
void letGoOfStartMemory();

} // namespace platform
