#include "Services/SessionSteps.h"

#include "Tools/util/StepQueue.h"

StepQueue* SessionSteps::queue()
{
    // Kept until the process ends, like the session object that uses it.
    static StepQueue* const steps = new StepQueue;
    return steps;
}

bool SessionSteps::starting() { return queue()->hasDroppable(); }
