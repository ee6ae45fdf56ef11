// The Draw column of the operation table.
#pragma once

struct VecObjectOps;

void VecDrawHandlersRegister(VecObjectOps& ops);
