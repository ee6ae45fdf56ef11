// The rendering-engine table: only the built-in GDI entry exists so far.
#pragma once
struct VectorDocument;

// Fills the process-wide engine table once.
void VecEngineTableInit();
// Frees the document's engine instance; a document without one frees as 1.
int VecEngineFree(VectorDocument* doc);
