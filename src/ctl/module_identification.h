#pragma once

#include <functional>

class Link;
class QObject;
struct CtlOptions;
struct FoundModule;

// The first exchange of a command on one module: the identification block of the module at
// --address, in the bank the options name. `identified` gets the module; when the module does
// not answer soundly, the reason is printed and `failed` gets the exit status.
void identifyModuleAt(Link& link, QObject* owner, const CtlOptions& options,
                      std::function<void(const FoundModule&)> identified,
                      std::function<void(int status)> failed);
