#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vantra::testing {

// A PDF laid out as the toolkit's writer lays it out: the information
// dictionary first, one cross reference table, the trailer naming it.
inline std::string SmallPdf() {
    const std::vector<std::string> objects{
        "1 0 obj\n<<\n/Title (Tune)\n/Producer (Qt)\n>>\nendobj\n",
        "2 0 obj\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n",
        "3 0 obj\n<<\n/Type /Pages\n/Kids []\n/Count 0\n>>\nendobj\n",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(pdf.size());
        pdf += object;
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<<\n/Size 4 \n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n" + std::to_string(xref) +
           " \n%%EOF\n";
    return pdf;
}

}  // namespace vantra::testing
