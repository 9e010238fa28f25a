#pragma once

// Heap allocations made by this process so far (the benchmark replaces the global operator new).
long AllocationCount();
