#pragma once

namespace quillmark {

// The printing service: lists printers, prints PDF files with options, follows
// and cancels jobs, reports capabilities. One shared instance, registered by the
// host program at start-up.
class PrintingService {
public:
    virtual ~PrintingService() = default;

    // Prepares the PDF engine the service prints and previews with. Called once
    // per process at start-up, before any screen exists; later calls do nothing.
    // Returns whether the engine is ready.
    virtual bool startPdfEngine() = 0;
};

} // namespace quillmark
