#pragma once

// Starts the engine once (later calls only count): its globals, the built-in
// object types and the function libraries. rpEngineEnd frees it with the last call.
void rpEngineStart();
void rpEngineEnd();
