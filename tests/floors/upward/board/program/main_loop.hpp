// The program, which may include the services.
#pragma once
