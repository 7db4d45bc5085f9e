#pragma once

// Maps the Windows faces the forms ask for onto faces a Linux desktop has.
void SubstituteWindowsFonts();
