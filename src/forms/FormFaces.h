#pragma once

// The forms name Windows' faces: Microsoft Sans Serif, the TrueType form of
// MS Sans Serif with every Czech letter, and Arial Unicode MS. Where they are
// missing, Liberation Sans stands in, or another face with its metrics (which
// are Arial's), so that every total still fits the result box. A build
// that carries faces of its own in the resource folder ":/fonts" (the
// browser's) adds them first.
void UseFormFaces();
